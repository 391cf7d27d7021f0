/*
 * Paints the report's temperature page from the top down, carrying one running y in page points.
 * It draws the heading and its rule, then the reading statement, then the newest cycles, at most
 * kReportTemperatureCycles of them. Each cycle gets an equal share of the height that is left,
 * holding its title, its bulleted reading lines and its chart. The legend sits last, above the
 * bottom margin. Each measurement uses the font set just before it, and the chart and legend take
 * their text size from the painter's font, so each setFont must stay ahead of the call that
 * depends on it.
 */
#include "report/TemperaturePage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "report/ReportStyle.h"
#include "report/ReportText.h"
#include "report/TemperatureChart.h"

namespace velmora::report {

void PaintTemperaturePage(QPainter& p, const std::vector<CycleSigns>& cycles, double fontScale) {
    // Each size is multiplied by fontScale, so the point sizes below are meant in page points
    // whatever the device.
    auto font = [fontScale](double points, bool bold = false) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points * fontScale);
        f.setBold(bold);
        return f;
    };
    const double width = kPageWidth - 2 * kMargin;
    double y = kMargin;
    p.setFont(font(11.5, true));
    p.setPen(kHeading);
    // The baseline is y plus the ascent, so the top of the heading's letters sits at y.
    p.drawText(QPointF(kMargin, y + QFontMetricsF(p.font(), p.device()).ascent()),
               QStringLiteral("Temperature and mucus"));
    y += QFontMetricsF(p.font(), p.device()).height() + 2;
    p.setPen(QPen(kRule, 0.7));
    p.drawLine(QPointF(kMargin, y), QPointF(kPageWidth - kMargin, y));
    y += 6;

    // The statement first, where the reading is shown.
    p.setFont(font(8.5));
    p.setPen(kMuted);
    const QRectF statementBox(kMargin, y, width, 60);
    // The 60-point box only bounds the wrapping; the height actually used moves y, so the cycles
    // start right under a short statement.
    const QRectF used = p.boundingRect(statementBox, Qt::TextWordWrap, ReadingStatement());
    p.drawText(statementBox, Qt::TextWordWrap, ReadingStatement());
    y += used.height() + 10;

    // Index of the oldest cycle shown: with five cycles and a limit of two, first is 3 and cycles
    // 3 and 4 are drawn; the comparison keeps the unsigned subtraction from wrapping when there
    // are fewer.
    const std::size_t first = cycles.size() > kReportTemperatureCycles ? cycles.size() - kReportTemperatureCycles : 0;
    const int n = static_cast<int>(cycles.size() - first);
    const double bottom = kPageHeight - kMargin - 14;  // the legend's line
    // max(1, n) keeps an empty list from dividing by zero; the loop then draws nothing and only
    // the legend appears.
    const double block = (bottom - y) / std::max(1, n);
    for (std::size_t i = first; i < cycles.size(); ++i) {
        const CycleSigns& c = cycles[i];
        double top = y + block * static_cast<double>(i - first);
        p.setFont(font(10, true));
        p.setPen(kInk);
        // The last day is used only for an ended cycle; an open one is shown as running to today.
        const QString last = LongDay(c.span.start + c.length - 1);
        const QString title =
            QStringLiteral("Cycle from %1 to %2 (%3)")
                .arg(LongDay(c.span.start), c.span.next ? last : QStringLiteral("today"),
                     c.span.next ? QStringLiteral("%1 days").arg(c.length) : QStringLiteral("current"));
        p.drawText(QPointF(kMargin, top + QFontMetricsF(p.font(), p.device()).ascent()), title);
        top += QFontMetricsF(p.font(), p.device()).height() + 3;
        p.setFont(font(8.5));
        const double line = QFontMetricsF(p.font(), p.device()).height();
        for (const QString& text : ReadingLines(c)) {
            p.setPen(kInk);
            const QRectF box(kMargin + 8, top, width - 8, 3 * line);
            const QString bullet = QStringLiteral("\u2022 ") + text;
            // Each bullet moves top down by its own wrapped height, so the bullets stack without
            // gaps.
            top += p.boundingRect(box, Qt::TextWordWrap, bullet).height();
            p.drawText(box, Qt::TextWordWrap, bullet);
        }
        top += 4;
        p.setFont(font(7.5));
        // The chart takes what is left of this cycle's block, down to 14 points above the next
        // block's top.
        DrawTemperatureChart(p, QRectF(kMargin, top, width, y + block * static_cast<double>(i - first + 1) - top - 14),
                             c);
    }
    p.setFont(font(7.5));
    DrawTemperatureLegend(p, QPointF(kMargin, bottom - 4));
}

}  // namespace velmora::report
