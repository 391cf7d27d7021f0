/*
 * Lays out and draws a bar chart of counted cycle lengths, and finds the bar under a point.
 * LayoutCycleChart computes the plot rectangle, the day scale and one rectangle per cycle, in the
 * order of history.cycles. DrawCycleChart reserves the legend's strip, lays out the rest and
 * paints grid, band, bars, date labels, average line and legend over that layout. It works inside
 * a save/restore pair, so the caller's painter state comes back. Because the layout depends on the
 * painter's font, CycleBarAt only matches the drawing when given a layout made with the same font
 * and area.
 */
#include "report/CycleChart.h"

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "report/ReportText.h"

namespace velmora::report {

namespace {
const QColor kCycleFill(206, 216, 242);
const QColor kCycleLine(112, 128, 186);
const QColor kBleeding(228, 104, 104);
const QColor kAverage(176, 36, 110);
const QColor kBand(250, 196, 224, 120);
const QColor kGrid(226, 226, 232);
const QColor kText(70, 70, 80);
}  // namespace

ChartLayout LayoutCycleChart(const QPainter& painter, const QRectF& area, const CycleHistory& history) {
    const QFontMetricsF fm(painter.font());
    ChartLayout l;
    int longest = 0;
    for (const CountedCycle& c : history.cycles) longest = std::max(longest, c.length);
    // The scale covers the top of the one-SD band as well as the longest cycle. Example: longest
    // 31 and top 30.2 give ceil(32/7)=5 weeks, so yMax is 35. A cycle of exactly 35 gives
    // ceil(36/7)=6, so yMax is 42 and the bar stays below the top.
    const double top = history.stats.average + history.stddev;
    // Whole weeks, and at least five of them, so that cycles of different lengths compare at a glance.
    l.yMax = std::max(35, static_cast<int>(std::ceil((std::max<double>(longest, top) + 1) / 7.0)) * 7);
    // The left side leaves room for three-digit day labels, the right side for the "avg NN" label
    // beside the average line. The top leaves part of a line height so the top day label, centred
    // on its line, fits.
    const double left = area.left() + fm.horizontalAdvance(QStringLiteral("000")) + 6;
    const double right = area.right() - fm.horizontalAdvance(QStringLiteral("avg 00")) - 8;
    const double topY = area.top() + fm.height() * 0.6;
    const double bottom = area.bottom() - fm.height() - 6;
    l.plot = QRectF(QPointF(left, topY), QPointF(right, bottom));
    const int n = static_cast<int>(history.cycles.size());
    // With no cycles the layout has a plot but no bars. DrawCycleChart then writes a notice, and
    // CycleBarAt finds nothing.
    if (n == 0) return l;
    // A few cycles keep a sensible bar width instead of filling the whole plot.
    const double slot = l.plot.width() / std::max(n, 8);
    // Slots are centred in the plot. Example: 3 cycles on a 400-wide plot give slots of 400/8=50;
    // the bars span 150 and start 125 in.
    const double start = l.plot.left() + (l.plot.width() - slot * n) / 2;
    for (int i = 0; i < n; ++i) {
        const double len = history.cycles[static_cast<std::size_t>(i)].length;
        // Each bar takes the middle 64% of its slot, leaving 18% on either side.
        const double x = start + slot * i + slot * 0.18;
        l.bars.emplace_back(QPointF(x, l.y(std::min<double>(len, l.yMax))), QPointF(x + slot * 0.64, l.plot.bottom()));
    }
    return l;
}

void DrawCycleChart(QPainter& p, const QRectF& area, const CycleHistory& history, bool legend) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QRectF chartArea = area;
    const QFontMetricsF fm(p.font());
    // The legend takes a strip of 1.6 line heights at the bottom; the chart is laid out in what
    // remains above it.
    if (legend) chartArea.setBottom(area.bottom() - fm.height() * 1.6);
    const ChartLayout l = LayoutCycleChart(p, chartArea, history);
    const QRectF& plot = l.plot;

    // Week lines with their day counts.
    for (int d = 0; d <= l.yMax; d += 7) {
        const double y = l.y(d);
        // The zero line is drawn in the text colour as the axis; the week lines above it are
        // faint.
        p.setPen(QPen(d == 0 ? kText : kGrid, 0.8));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kText);
        p.drawText(QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 5, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(d));
    }

    if (history.cycles.empty()) {
        p.setPen(kText);
        p.drawText(plot, Qt::AlignCenter, QStringLiteral("No counted cycles yet"));
        p.restore();
        return;
    }

    const double avg = history.stats.average;
    // The band spans the average plus and minus one SD, clamped to the plot between 0 and yMax.
    // With no spread there is no band.
    if (history.stddev > 0) {
        const QRectF band(QPointF(plot.left(), l.y(std::min<double>(avg + history.stddev, l.yMax))),
                          QPointF(plot.right(), l.y(std::max(0.0, avg - history.stddev))));
        p.fillRect(band, kBand);
    }

    const int n = static_cast<int>(l.bars.size());
    // Every k-th start date, so that the labels never run into each other.
    const double labelWidth = fm.horizontalAdvance(QStringLiteral("00 Mmm")) + 6;
    // The distance between bar starts. With a single bar it is labelWidth itself, so every becomes
    // 1.
    const double slot = n > 1 ? l.bars[1].left() - l.bars[0].left() : labelWidth;
    // Example: labels 50 wide over slots 20 apart give every = 3, so every third bar gets a date.
    const int every = std::max(1, static_cast<int>(std::ceil(labelWidth / slot)));
    for (int i = 0; i < n; ++i) {
        const CountedCycle& c = history.cycles[static_cast<std::size_t>(i)];
        const QRectF& bar = l.bars[static_cast<std::size_t>(i)];
        p.setPen(QPen(kCycleLine, 0.8));
        p.setBrush(kCycleFill);
        p.drawRect(bar);
        if (c.bleeding > 0) {
            QRectF blood = bar;
            // The bleeding part rises from the bar's foot to the bleeding days, capped at the
            // cycle length.
            blood.setTop(l.y(std::min<double>(c.bleeding, c.length)));
            p.setPen(Qt::NoPen);
            p.setBrush(kBleeding);
            p.drawRect(blood.adjusted(0.6, 0, -0.6, -0.6));
        }
        // Counted back from the last bar, so the newest cycle always has its date.
        if ((n - 1 - i) % every == 0) {
            p.setPen(kText);
            const QRectF label(bar.center().x() - labelWidth / 2, plot.bottom() + 3, labelWidth, fm.height());
            p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, ShortDayMonth(c.start));
        }
    }

    const double ay = l.y(avg);
    QPen avgPen(kAverage, 1.4);
    avgPen.setStyle(Qt::DashLine);
    p.setPen(avgPen);
    p.drawLine(QPointF(plot.left(), ay), QPointF(plot.right(), ay));
    p.setPen(kAverage);
    p.drawText(QRectF(plot.right() + 4, ay - fm.height() / 2, area.right() - plot.right() - 4, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("avg %1").arg(history.stats.average));

    if (legend) {
        double x = plot.left();
        const double y = area.bottom() - fm.height();
        const double box = fm.height() * 0.7;
        auto item = [&](const QColor& fill, const QColor& line, const QString& text, bool dashed) {
            if (dashed) {
                p.setPen(avgPen);
                p.drawLine(QPointF(x, y + fm.height() / 2), QPointF(x + box * 1.6, y + fm.height() / 2));
                x += box * 1.6 + 4;
            } else {
                // Qt::transparent marks items drawn without an outline.
                p.setPen(line == Qt::transparent ? QPen(Qt::NoPen) : QPen(line, 0.8));
                p.setBrush(fill);
                p.drawRect(QRectF(x, y + (fm.height() - box) / 2, box, box));
                x += box + 4;
            }
            p.setPen(kText);
            p.drawText(QPointF(x, y + fm.ascent()), text);
            x += fm.horizontalAdvance(text) + 14;
        };
        item(kCycleFill, kCycleLine, QStringLiteral("cycle length"), false);
        item(kBleeding, Qt::transparent, QStringLiteral("bleeding"), false);
        // The dashed item ignores its colours and draws with avgPen, as the average line does.
        item({}, {}, QStringLiteral("average"), true);
        item(kBand, Qt::transparent, QStringLiteral("spread (1 SD)"), false);
    }
    p.restore();
}

int CycleBarAt(const ChartLayout& layout, const QPointF& point) {
    for (std::size_t i = 0; i < layout.bars.size(); ++i) {
        // The whole column counts, not just the bar: short bars are easy to hit too.
        const QRectF& b = layout.bars[i];
        if (point.x() >= b.left() && point.x() <= b.right() && point.y() >= layout.plot.top() &&
            point.y() <= layout.plot.bottom())
            return static_cast<int>(i);
    }
    // Returned for points between columns, above or below the plot, or when there are no bars.
    return -1;
}

QString CycleBarText(const CountedCycle& c) {
    // The last day is start + length − 1: a 28-day cycle from day 100 ends on day 127.
    QString text = LongDay(c.start) + QStringLiteral(" \u2013 ") + LongDay(c.start + c.length - 1) +
                   QStringLiteral(": %1 days").arg(c.length);
    if (c.bleeding > 0) text += QStringLiteral(", bleeding %1 days").arg(c.bleeding);
    return text;
}

}  // namespace velmora::report
