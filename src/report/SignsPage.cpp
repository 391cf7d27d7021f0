/*
 * Draws the body-signs page. For the last eight counted cycles at most, it paints two heat strips
 * per cycle, flow above and pain below, with one cell per cycle day up to day 40. Below the strips
 * come a legend, a table of pain and symptom days per cycle phase over all cycles, and the sign
 * patterns. One y cursor runs down the area, and each block reads it and moves it on, so the
 * blocks must be drawn in this order.
 */
#include "report/SignsPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "report/ReportStyle.h"
#include "report/ReportText.h"

namespace velmora::report {
namespace {

// Index 0 of both palettes is this pale fill, used for a cycle day whose sign is at level 0;
// indices 1 to 4 match the legend words.
const QColor kEmpty(244, 243, 248);
// Flow from spotting to heavy, pain from none to severe: one hue each, darker is more.
const QColor kFlow[5] = {kEmpty, QColor(248, 205, 215), QColor(238, 150, 170), QColor(214, 80, 110),
                         QColor(160, 20, 60)};
const QColor kPain[5] = {kEmpty, QColor(226, 232, 240), QColor(190, 200, 235), QColor(130, 140, 210),
                         QColor(70, 60, 160)};
// Only the last eight cycles are drawn, and no cycle adds columns past day 40, so the cells stay
// wide enough to read.
constexpr int kMaxCycles = 8;
constexpr int kMaxDays = 40;

QFont Font(double points, double scale, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points * scale);
    f.setBold(bold);
    return f;
}

// Draws a section title with a rule beneath it and returns the y where the section's content may
// start, 6 points under the rule.
double Heading(QPainter& p, const QRectF& area, double y, const QString& text, double scale) {
    p.setFont(Font(11.5, scale, true));
    p.setPen(kHeading);
    const QFontMetricsF fm(p.font(), p.device());
    p.drawText(QPointF(area.left(), y + fm.ascent()), text);
    y += fm.height() + 2;
    p.setPen(QPen(kRule, 0.7));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    return y + 6;
}

// Draws levels 1 to 4 only and skips the empty level 0. The x position moves past each swatch and
// its word, so entries never overlap.
void Swatches(QPainter& p, double x, double y, const QColor* colors, const char* const* words, double scale) {
    p.setFont(Font(7, scale));
    const QFontMetricsF fm(p.font(), p.device());
    for (int k = 1; k < 5; ++k) {
        p.fillRect(QRectF(x, y, 9, 9), colors[k]);
        p.setPen(kInk);
        const QString w = QString::fromUtf8(words[k]);
        p.drawText(QPointF(x + 12, y + 8), w);
        x += 16 + fm.horizontalAdvance(w);
    }
}

}  // namespace

void PaintSignsPage(QPainter& p, const QRectF& area, const std::vector<SignCycle>& all, const SymptomNames& names,
                    double scale) {
    // Copies the tail of all: with 12 cycles min(8, 12) keeps the last eight, and with 3 cycles it
    // keeps all three. Order is kept, so the oldest shown cycle is on top.
    const std::vector<SignCycle> cycles(all.end() - std::min<std::ptrdiff_t>(kMaxCycles,
                                                                             static_cast<std::ptrdiff_t>(all.size())),
                                        all.end());
    double y = Heading(p, area, area.top(), QStringLiteral("Flow and pain by cycle day"), scale);
    // The columns follow the longest shown cycle, capped at 40. Starting from 1 keeps cellW finite
    // when there are no cycles or every length is zero.
    int days = 1;
    for (const SignCycle& c : cycles) days = std::max(days, std::min(kMaxDays, c.length));
    // With an area 499 points wide and 30 days, each cell is (499 − 78) / 30 ≈ 14.0 points.
    const double labelW = 78, cellW = (area.width() - labelW) / days, strip = 9, rowGap = 7;
    // Day numbers over the columns, every fifth.
    p.setFont(Font(6.5, scale));
    p.setPen(kMuted);
    // Day 1 and each multiple of 5 are labelled. The label box reaches 6 points past the cell on
    // each side, so two-digit numbers are not clipped.
    for (int d = 1; d <= days; ++d)
        if (d == 1 || d % 5 == 0)
            p.drawText(QRectF(area.left() + labelW + (d - 1) * cellW - 6, y, cellW + 12, 10), Qt::AlignHCenter,
                       QString::number(d));
    y += 12;
    for (const SignCycle& c : cycles) {
        p.setFont(Font(7.5, scale));
        p.setPen(kInk);
        p.drawText(QRectF(area.left(), y, labelW - 6, 2 * strip), Qt::AlignLeft | Qt::AlignVCenter, LongDay(c.start));
        // Days past this cycle's length but within the widest cycle are filled white, so a shorter
        // cycle visibly ends.
        for (int d = 0; d < days; ++d) {
            const double x = area.left() + labelW + d * cellW;
            const bool inCycle = d < c.length;
            // c.days is indexed only when d < c.length, which relies on days holding at least
            // length entries.
            const DaySigns s = inCycle ? c.days[static_cast<std::size_t>(d)] : DaySigns{};
            const QColor off(255, 255, 255);
            p.fillRect(QRectF(x + 0.4, y, cellW - 0.8, strip), inCycle ? kFlow[static_cast<int>(s.flow)] : off);
            p.fillRect(QRectF(x + 0.4, y + strip + 1, cellW - 0.8, strip),
                       inCycle ? kPain[static_cast<int>(s.pain)] : off);
        }
        // Each cycle row is two strips 1 point apart plus the gap: 2·9 + 1 + 7 = 26 points.
        y += 2 * strip + 1 + rowGap;
    }
    // Index 0 is empty because Swatches starts from level 1.
    static const char* const kFlowWords[] = {"", "spotting", "light", "medium", "heavy"};
    static const char* const kPainWords[] = {"", "no pain", "mild", "moderate", "severe"};
    p.setFont(Font(7, scale));
    p.setPen(kMuted);
    p.drawText(QPointF(area.left(), y + 8), QStringLiteral("Flow (upper strip):"));
    Swatches(p, area.left() + labelW, y, kFlow, kFlowWords, scale);
    y += 13;
    p.setPen(kMuted);
    p.setFont(Font(7, scale));
    p.drawText(QPointF(area.left(), y + 8), QStringLiteral("Pain (lower strip):"));
    Swatches(p, area.left() + labelW, y, kPain, kPainWords, scale);
    y += 26;

    // The phase table and the patterns count all cycles, not only the eight drawn above, so the
    // title states all.size().
    y = Heading(p, area, y, QStringLiteral("Pain and symptoms by cycle phase (days, %1 cycles)").arg(all.size()),
                scale);
    const std::vector<PhaseCount> counts = CountByPhase(all, names);
    // The first 170 points hold the label, and the three phase columns share the rest equally,
    // right-aligned.
    const double col = (area.width() - 170) / 3;
    p.setFont(Font(8, scale, true));
    p.setPen(kInk);
    const QString heads[3] = {QStringLiteral("Menstruation"), QStringLiteral("Before ovulation"),
                              QStringLiteral("After ovulation")};
    for (int k = 0; k < 3; ++k) p.drawText(QRectF(area.left() + 170 + k * col, y, col, 12), Qt::AlignRight, heads[k]);
    y += 15;
    p.setFont(Font(8, scale));
    if (counts.empty()) {
        p.setPen(kMuted);
        p.drawText(QPointF(area.left(), y + 9), QStringLiteral("No pain or symptom was noted in these cycles."));
        y += 14;
    }
    // Rows stop 80 points above the bottom, which leaves room for the patterns block; every second
    // row gets a faint band.
    for (std::size_t i = 0; i < counts.size() && y < area.bottom() - 80; ++i) {
        if (i % 2 == 1) p.fillRect(QRectF(area.left() - 4, y - 1, area.width() + 8, 13), QColor(246, 244, 250));
        p.setPen(kInk);
        p.drawText(QRectF(area.left(), y, 166, 12), Qt::AlignLeft, QString::fromStdString(counts[i].label));
        for (int k = 0; k < 3; ++k)
            p.drawText(QRectF(area.left() + 170 + k * col, y, col, 12), Qt::AlignRight,
                       QString::number(counts[i].days[static_cast<std::size_t>(k)]));
        y += 13;
    }
    y += 10;
    const std::vector<SignPattern> patterns = SignPatterns(all, names);
    if (!patterns.empty()) {
        y = Heading(p, area, y, QStringLiteral("When they tend to come"), scale);
        p.setFont(Font(8, scale));
        p.setPen(kInk);
        for (const SignPattern& pat : patterns) {
            // Pattern lines stop once the next one would pass the bottom of the area, and the rest
            // are dropped.
            if (y > area.bottom() - 12) break;
            p.drawText(QPointF(area.left(), y + 9), QString::fromStdString(PatternText(pat)));
            y += 13;
        }
    }
}

}  // namespace velmora::report
