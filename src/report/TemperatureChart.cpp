/*
 * Draws one cycle's temperature chart and builds its reading text. LayoutTemperatureChart fixes
 * the temperature range and the plot and row geometry. DrawTemperatureChart uses that layout's x
 * and y mappings to paint, in order: the shaded paused and infertile days, the grid, the cover
 * line and confirmation, the curve and dots, the numbered low and higher values, and the rows for
 * mucus, peak, period, sex, day, date and month. Temperatures are integers in hundredths of a
 * degree throughout. Both drawing functions save and restore the painter, so the caller's pen,
 * brush and font come back unchanged.
 */
#include "report/TemperatureChart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "report/ReportText.h"

namespace velmora::report {

namespace {
const QColor kGrid(232, 232, 238);
const QColor kGridStrong(205, 205, 215);
const QColor kText(70, 70, 80);
const QColor kMuted(130, 130, 145);
const QColor kCurve(52, 62, 120);
const QColor kLow(40, 120, 200);
const QColor kCover(40, 120, 200);
const QColor kHigher(196, 40, 110);
const QColor kInfertile(222, 242, 226);
const QColor kBleeding(228, 80, 80);
const QColor kHeart(200, 0, 60);
const QColor kPaused(236, 236, 242);

// The five mucus categories as written on the chart.
const char* const kMucusLabel[] = {"d", "\u2205", "f", "S", "S+"};
// This is the ink for each mucus category, darker blue for the more fertile ones. Both this array
// and kMucusLabel are indexed by the mucus value 0 to 4.
const QColor kMucusInk[] = {{150, 150, 160}, {120, 120, 135}, {60, 140, 170}, {30, 110, 190}, {20, 60, 200}};

// Cycle days are counted from 1: the span's first day is day 1.
int DayOfCycle(const CycleSigns& c, DayNumber day) { return day - c.span.start + 1; }

// A font sized in pixels reports a point size of −1. In that case its pixel size is scaled
// instead, and it is kept at 1 or more.
QFont Scaled(const QFont& f, double factor) {
    QFont s = f;
    if (f.pointSizeF() > 0)
        s.setPointSizeF(f.pointSizeF() * factor);
    else
        s.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * factor))));
    return s;
}

}  // namespace

// Splits hundredths into whole degrees and a two-digit remainder: 3652 gives "36.52 °C", and 3605
// gives "36.05 °C".
QString TemperatureText(int centiC) {
    return QStringLiteral("%1.%2 \u00b0C").arg(centiC / 100).arg(centiC % 100, 2, 10, QLatin1Char('0'));
}

QString ReadingStatement() {
    return QStringLiteral(
        "The reading is information about your own records. It is not a method of birth control and not "
        "medical advice; learning the method from a qualified teacher is what makes it reliable.");
}

QStringList ReadingLines(const CycleSigns& c) {
    QStringList lines;
    const Reading& r = c.reading;
    if (r.shift) {
        const TemperatureShift& s = *r.shift;
        // Any rule other than Regular or Exception1 is written as exception 2.
        const QString rule = s.rule == ShiftRule::Regular      ? QStringLiteral("three higher values")
                             : s.rule == ShiftRule::Exception1 ? QStringLiteral("exception 1, a fourth value")
                                                               : QStringLiteral("exception 2, one not counted");
        lines << QStringLiteral("Temperature shift on %1, cover line %2, confirmed on %3 (%4)")
                     .arg(ShortDayMonth(s.firstHigher()), TemperatureText(s.coverLine), ShortDayMonth(s.confirmed()),
                          rule);
    } else {
        // Without a shift, the status separates too few measurements from enough measurements that
        // show no shift.
        lines << (r.status == ReadingStatus::NotEnoughMeasurements
                      ? QStringLiteral("Not enough measurements for a temperature shift")
                      : QStringLiteral("No shift seen"));
    }
    if (r.peak) {
        // The peak's quality picks its symbol from kMucusLabel, so it must lie from 0 to 4.
        lines << (r.peak->confirmed
                      ? QStringLiteral("Mucus peak on %1 (%2), confirmed on %3")
                            .arg(ShortDayMonth(r.peak->day), QString::fromUtf8(kMucusLabel[r.peak->quality]),
                                 ShortDayMonth(*r.peak->confirmed))
                      : QStringLiteral("Mucus peak on %1 (%2), not yet confirmed")
                            .arg(ShortDayMonth(r.peak->day), QString::fromUtf8(kMucusLabel[r.peak->quality])));
    } else {
        lines << QStringLiteral("No mucus peak seen");
    }
    // The waiting line appears only when no infertile day is known; any other status adds nothing
    // here.
    if (r.infertileFrom)
        lines
            << QStringLiteral("Infertile from the evening of %1 (the later of both)").arg(WeekdayDay(*r.infertileFrom));
    else if (r.status == ReadingStatus::WaitingForMucus)
        lines << QStringLiteral("Waiting for the mucus peak to be confirmed");
    return lines;
}

void DrawTemperatureLegend(QPainter& p, const QPointF& left) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetricsF fm(p.font());
    // The marker radius and line width grow with the legend font's height, and lines are never
    // thinner than 0.6. cy lifts the markers to about the middle of the lowercase letters.
    const double r = fm.height() * 0.2, unit = std::max(0.6, fm.height() / 14.0);
    const double cy = left.y() - fm.ascent() * 0.35;
    double x = left.x();
    // text writes a caption and leaves a wide gap after it. mark writes a coloured symbol with a
    // narrow gap, so the symbol stays attached to the caption that follows.
    auto text = [&](const QString& t) {
        p.setPen(kText);
        p.drawText(QPointF(x, left.y()), t);
        x += fm.horizontalAdvance(t) + fm.height() * 0.8;
    };
    auto mark = [&](const QString& t, const QColor& ink) {
        p.setPen(ink);
        p.drawText(QPointF(x, left.y()), t);
        x += fm.horizontalAdvance(t) + fm.height() * 0.25;
    };
    p.setPen(QPen(kCurve, unit));
    p.setBrush(kCurve);
    p.drawEllipse(QPointF(x + r, cy), r, r);
    x += 2 * r + fm.height() * 0.25;
    text(QStringLiteral("counted"));
    p.setPen(QPen(kMuted, unit));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x + r, cy), r, r);
    x += 2 * r + fm.height() * 0.25;
    text(QStringLiteral("disturbed"));
    mark(QStringLiteral("1\u20266"), kLow);
    text(QStringLiteral("six low values"));
    p.setPen(QPen(kCover, unit * 1.4));
    p.drawLine(QPointF(x, cy), QPointF(x + fm.height(), cy));
    x += fm.height() * 1.25;
    text(QStringLiteral("cover line"));
    p.setPen(QPen(kHigher, unit));
    p.setBrush(Qt::NoBrush);
    // Higher values get a ring larger than the plain dots, as on the chart.
    p.drawEllipse(QPointF(x + r * 1.6, cy), r * 1.6, r * 1.6);
    x += r * 3.2 + fm.height() * 0.25;
    text(QStringLiteral("higher values"));
    mark(QStringLiteral("\u00d7"), kHigher);
    text(QStringLiteral("not counted"));
    mark(QStringLiteral("P"), QColor(20, 60, 200));
    text(QStringLiteral("mucus peak"));
    p.fillRect(QRectF(x, cy - fm.height() * 0.35, fm.height(), fm.height() * 0.7), kInfertile);
    x += fm.height() * 1.25;
    text(QStringLiteral("infertile"));
    p.restore();
}

TemperatureLayout LayoutTemperatureChart(const QPainter& painter, const QRectF& area, const CycleSigns& c) {
    const QFontMetricsF fm(painter.font());
    TemperatureLayout l;
    // lo and hi span only the days that have a temperature. With no readings, both are set to 3650
    // so the range still has a centre.
    int lo = 0, hi = 0;
    bool any = false;
    for (const ReadingDay& d : c.days) {
        if (!d.tempCentiC) continue;
        lo = any ? std::min(lo, *d.tempCentiC) : *d.tempCentiC;
        hi = any ? std::max(hi, *d.tempCentiC) : *d.tempCentiC;
        any = true;
    }
    if (!any) lo = hi = 3650;
    // Whole tenths with room above and below, and at least eight tenths so that a calm
    // curve does not look wild.
    l.low = static_cast<int>(std::floor((lo - 10) / 10.0)) * 10;
    l.high = static_cast<int>(std::ceil((hi + 15) / 10.0)) * 10;
    // The range widens alternately, top first, until it spans 80 hundredths. With no readings,
    // 3640–3670 becomes 3620–3700.
    while (l.high - l.low < 80) {
        l.high += 10;
        if (l.high - l.low < 80) l.low -= 10;
    }
    l.rowHeight = fm.height() * 1.15;
    // The left margin fits the wider of the "Mucus" row name and a temperature label, plus 10
    // points.
    const double left =
        area.left() +
        std::max(fm.horizontalAdvance(QStringLiteral("Mucus")), fm.horizontalAdvance(QStringLiteral("36.50"))) + 10;
    const double right = area.right() - 4;
    // Seven rows are reserved under the plot. Only six get names; the last row holds the month
    // names.
    const int rows = 7;  // mucus, peak, bleeding, intercourse, cycle day, date, month
    const double bottom = area.bottom() - rows * l.rowHeight - 4;
    // The plot starts 1.2 line heights below the area's top, which leaves a band for "°C" and
    // "shift confirmed".
    l.plot = QRectF(QPointF(left, area.top() + fm.height() * 1.2), QPointF(right, bottom));
    // Each cycle day gets an equal column; max(1, …) avoids a division by zero for an empty cycle.
    l.column = l.plot.width() / std::max(1, c.length);
    l.rowsTop = l.plot.bottom() + 4;
    return l;
}

void DrawTemperatureChart(QPainter& p, const QRectF& area, const CycleSigns& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const TemperatureLayout l = LayoutTemperatureChart(p, area, c);
    const QRectF& plot = l.plot;
    const QFontMetricsF fm(p.font());
    const QFont base = p.font();
    const QFont small = Scaled(base, 0.82);
    const double unit = std::max(0.6, fm.height() / 14.0);  // line widths follow the text size
    const Reading& r = c.reading;
    // Returns the cell of a row under a cycle day, one column wide and centred on that day's x.
    auto rowRect = [&](int row, int day) {
        return QRectF(l.x(day) - l.column / 2, l.rowsTop + row * l.rowHeight, l.column, l.rowHeight);
    };

    // Paused days greyed, the infertile time from its evening shaded.
    for (const ReadingDay& d : c.days)
        if (d.paused) {
            const int k = DayOfCycle(c, d.day);
            p.fillRect(QRectF(l.x(k) - l.column / 2, plot.top(), l.column, plot.height()), kPaused);
        }
    if (r.infertileFrom) {
        // The shading runs from the infertile day's x to the plot's right edge.
        const double from = l.x(DayOfCycle(c, *r.infertileFrom));
        p.fillRect(QRectF(QPointF(from, plot.top()), QPointF(plot.right(), plot.bottom())), kInfertile);
    }

    // Tenths of a degree, labelled every tenth when there is room.
    const int step = (plot.height() / ((l.high - l.low) / 10.0) >= fm.height() * 0.95) ? 10 : 20;
    p.setFont(small);
    // Grid lines run every tenth of a degree and are stronger on each half degree. Because low is
    // a whole tenth, (t − low) % step labels every tenth, or with step 20 every second tenth from
    // low.
    for (int t = l.low; t <= l.high; t += 10) {
        const bool strong = t % 50 == 0;
        p.setPen(QPen(strong ? kGridStrong : kGrid, unit * (strong ? 0.9 : 0.6)));
        p.drawLine(QPointF(plot.left(), l.y(t)), QPointF(plot.right(), l.y(t)));
        if ((t - l.low) % step != 0) continue;
        p.setPen(kText);
        p.drawText(QRectF(area.left(), l.y(t) - fm.height() / 2, plot.left() - area.left() - 5, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1.%2").arg(t / 100).arg(t % 100, 2, 10, QLatin1Char('0')));
    }
    p.setFont(base);
    // Vertical lines bound the day columns, c.length + 1 lines for c.length columns. They are
    // stronger at the start of each cycle week and run down through the first four rows.
    for (int k = 1; k <= c.length + 1; ++k) {
        const double x = plot.left() + (k - 1) * l.column;
        p.setPen(QPen((k - 1) % 7 == 0 ? kGridStrong : kGrid, unit * 0.5));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, l.rowsTop + 4 * l.rowHeight));
    }
    p.setPen(QPen(kGridStrong, unit));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.setFont(small);
    p.setPen(kMuted);
    // "°C" heads the temperature labels in the band above the plot.
    p.drawText(QRectF(area.left(), area.top(), plot.left() - area.left() - 5, fm.height()),
               Qt::AlignRight | Qt::AlignTop, QStringLiteral("\u00b0C"));
    p.setFont(base);

    // The cover line from the first low value on, labelled at its right end.
    if (r.shift) {
        const TemperatureShift& s = *r.shift;
        const double y = l.y(s.coverLine);
        p.setPen(QPen(kCover, unit * 1.4));
        // The cover line starts half a column before the first low day and reaches the right edge.
        // Reading lowDays.front() needs a shift with at least one low day.
        p.drawLine(QPointF(l.x(DayOfCycle(c, s.lowDays.front())) - l.column / 2, y), QPointF(plot.right(), y));
        p.setFont(small);
        const QString label = QStringLiteral("cover line ") + TemperatureText(s.coverLine);
        const double w = QFontMetricsF(small).horizontalAdvance(label);
        // The label sits just under the line, right-aligned at the plot's right end.
        p.drawText(QRectF(plot.right() - w - 4, y + 1, w + 2, fm.height()), Qt::AlignRight | Qt::AlignTop, label);
        // The confirmation: a dashed line up the day the shift was confirmed.
        const double xc = l.x(DayOfCycle(c, s.confirmed()));
        p.setPen(QPen(kHigher, unit, Qt::DashLine));
        p.drawLine(QPointF(xc, plot.top()), QPointF(xc, plot.bottom()));
        p.setPen(kHigher);
        const QString conf = QStringLiteral("shift confirmed");
        const double cw = QFontMetricsF(small).horizontalAdvance(conf);
        // The caption is centred on the confirming day but clamped inside the plot, so a shift
        // confirmed near either edge still shows the whole caption.
        const double cx = std::clamp(xc - cw / 2, plot.left(), plot.right() - cw);
        p.drawText(QRectF(cx, area.top(), cw + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, conf);
        p.setFont(base);
    }

    // The curve joins the counted values only: a disturbed value stands apart, hollow.
    QPainterPath curve;
    bool started = false;
    // Missing, disturbed and paused values are skipped, so the path joins each counted value to
    // the previous counted one across any gap.
    for (const ReadingDay& d : c.days) {
        if (!d.tempCentiC || d.disturbed || d.paused) continue;
        const QPointF pt(l.x(DayOfCycle(c, d.day)), l.y(*d.tempCentiC));
        // The first counted point starts the path, and each later one extends it.
        if (started)
            curve.lineTo(pt);
        else
            curve.moveTo(pt);
        started = true;
    }
    p.setPen(QPen(kCurve, unit * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // The dot radius is a fifth of a column, kept between 2.2 line widths and 0.28 line heights.
    // Dots then neither vanish in narrow columns nor swamp wide ones.
    const double dot = std::clamp(l.column * 0.2, unit * 2.2, fm.height() * 0.28);
    // Every reading gets a dot. Disturbed and paused readings are hollow and grey, off the curve.
    for (const ReadingDay& d : c.days) {
        if (!d.tempCentiC) continue;
        const QPointF pt(l.x(DayOfCycle(c, d.day)), l.y(*d.tempCentiC));
        const bool counted = !d.disturbed && !d.paused;
        p.setPen(QPen(counted ? kCurve : kMuted, unit * 1.2));
        p.setBrush(counted ? QBrush(kCurve) : QBrush(Qt::white));
        p.drawEllipse(pt, dot, dot);
    }

    // The six low values numbered under their points, the higher ones above theirs.
    if (r.shift) {
        const TemperatureShift& s = *r.shift;
        // Finds a shift day's reading; a shift day without one is placed at the cover line.
        auto tempOf = [&](DayNumber day) {
            for (const ReadingDay& d : c.days)
                if (d.day == day && d.tempCentiC) return *d.tempCentiC;
            return s.coverLine;
        };
        p.setFont(small);
        const double h = QFontMetricsF(small).height();
        // The low values are numbered 1 and up below their dots. The higher values are ringed at
        // 1.9 times the dot radius and numbered above the ring.
        for (std::size_t i = 0; i < s.lowDays.size(); ++i) {
            const double x = l.x(DayOfCycle(c, s.lowDays[i])), y = l.y(tempOf(s.lowDays[i]));
            p.setPen(kLow);
            p.drawText(QRectF(x - l.column, y + dot + 1, 2 * l.column, h), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(i + 1));
        }
        for (std::size_t i = 0; i < s.higherDays.size(); ++i) {
            const double x = l.x(DayOfCycle(c, s.higherDays[i])), y = l.y(tempOf(s.higherDays[i]));
            p.setPen(QPen(kHigher, unit * 1.3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(x, y), dot * 1.9, dot * 1.9);
            p.drawText(QRectF(x - l.column, y - dot * 1.9 - h, 2 * l.column, h), Qt::AlignHCenter | Qt::AlignBottom,
                       QString::number(i + 1));
        }
        // The value left out of the count is marked with a cross under its dot.
        if (s.leftOut) {
            const double x = l.x(DayOfCycle(c, *s.leftOut)), y = l.y(tempOf(*s.leftOut));
            p.setPen(kHigher);
            p.drawText(QRectF(x - l.column, y + dot + 1, 2 * l.column, h), Qt::AlignHCenter | Qt::AlignTop,
                       QStringLiteral("\u00d7"));
        }
        p.setFont(base);
    }

    // The rows under the curve, with their names in the left margin.
    const QString names[] = {QStringLiteral("Mucus"), QStringLiteral("Peak"), QStringLiteral("Period"),
                             QStringLiteral("Sex"),   QStringLiteral("Day"),  QStringLiteral("Date")};
    p.setFont(small);
    // Writes the six row names. The month row has no name.
    for (int row = 0; row < 6; ++row) {
        p.setPen(kMuted);
        p.drawText(QRectF(area.left(), l.rowsTop + row * l.rowHeight, plot.left() - area.left() - 5, l.rowHeight),
                   Qt::AlignRight | Qt::AlignVCenter, names[row]);
    }
    // The horizontal rules bound the first four rows, mucus to sex; the day, date and month rows
    // have none.
    for (int row = 0; row <= 4; ++row) {
        p.setPen(QPen(row == 0 || row == 4 ? kGridStrong : kGrid, unit * 0.6));
        const double y = l.rowsTop + row * l.rowHeight;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    QFont mucusFont = small;
    const double mucusWidth = QFontMetricsF(mucusFont).horizontalAdvance(QStringLiteral("S+"));
    // If "S+", the widest symbol, is wider than 95% of a column, the whole mucus font is shrunk by
    // that ratio. A 14-point-wide "S+" in a 10-point column gives 0.95·10 / 14 ≈ 0.68.
    if (mucusWidth > l.column * 0.95) mucusFont = Scaled(small, l.column * 0.95 / mucusWidth);
    for (const ReadingDay& d : c.days) {
        // Values outside 0 to 4 have no entry in kMucusLabel or kMucusInk, so they are skipped.
        if (!d.mucus || *d.mucus < 0 || *d.mucus > 4) continue;
        const bool peak = r.peak && r.peak->day == d.day;
        QFont f = mucusFont;
        // Symbols are bold on the peak day and for categories from kMucusS up.
        f.setBold(peak || *d.mucus >= kMucusS);
        p.setFont(f);
        // Mucus on a paused day is greyed like the paused column.
        p.setPen(d.paused ? kMuted : kMucusInk[*d.mucus]);
        p.drawText(rowRect(0, DayOfCycle(c, d.day)), Qt::AlignCenter, QString::fromUtf8(kMucusLabel[*d.mucus]));
    }
    if (r.peak) {
        const int k = DayOfCycle(c, r.peak->day);
        QFont f = mucusFont;
        f.setBold(true);
        p.setFont(f);
        // Marks the peak day "P" and the next three days 1, 2 and 3, stopping at the cycle's last
        // day. P sits on a blue square, and day 3 on a red square once the peak is confirmed.
        for (int i = 0; i <= 3 && k + i <= c.length; ++i) {
            const QRectF cell = rowRect(1, k + i);
            const bool confirmedDay = i == 3 && r.peak->confirmed;
            if (i == 0 || confirmedDay) {
                p.setPen(Qt::NoPen);
                p.setBrush(i == 0 ? QColor(20, 60, 200) : kHigher);
                const double s = std::min(cell.width(), cell.height()) * 0.8;
                p.drawRoundedRect(QRectF(cell.center().x() - s / 2, cell.center().y() - s / 2, s, s), s * 0.2, s * 0.2);
                p.setPen(Qt::white);
            } else {
                p.setPen(QColor(20, 60, 200));
            }
            p.drawText(cell, Qt::AlignCenter, i == 0 ? QStringLiteral("P") : QString::number(i));
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kBleeding);
    // Each bleeding day gets a red dot, 0.3 of the cell's smaller side in radius, in the period
    // row.
    for (DayNumber d : c.bleeding) {
        const QRectF cell = rowRect(2, DayOfCycle(c, d));
        const double rad = std::min(cell.width(), cell.height()) * 0.3;
        p.drawEllipse(cell.center(), rad, rad);
    }
    p.setFont(small);
    p.setPen(kHeart);
    // Each day with intercourse gets a heart in the sex row.
    for (DayNumber d : c.intercourse)
        p.drawText(rowRect(3, DayOfCycle(c, d)), Qt::AlignCenter, QStringLiteral("\u2665"));

    // Cycle days and dates: every day when they fit, else every other one.
    const double twoDigits = QFontMetricsF(small).horizontalAdvance(QStringLiteral("00"));
    // Day and date numbers go in every column when "00" fits in 95% of a column. Otherwise they go
    // only on odd cycle days: 1, 3, 5, and so on.
    const int every = twoDigits <= l.column * 0.95 ? 1 : 2;
    p.setFont(small);
    for (int k = 1; k <= c.length; ++k) {
        const Date date = DayNumberToDate(c.dayOf(k));
        const bool labelled = (k - 1) % every == 0;
        if (labelled) {
            p.setPen(kText);
            p.drawText(rowRect(4, k), Qt::AlignCenter, QString::number(k));
            p.setPen(kMuted);
            p.drawText(rowRect(5, k), Qt::AlignCenter, QString::number(date.day));
        }
    }
    // The month under its first shown day, and under the 1st.
    p.setPen(kMuted);
    // The month names sit in the seventh row under the plot.
    const double textTop = l.rowsTop + 6 * l.rowHeight;
    for (int k = 1; k <= c.length; ++k) {
        const Date date = DayNumberToDate(c.dayOf(k));
        // Only cycle day 1 and each 1st of a month get a month label. It is the text after the
        // first space of ShortDayMonth ("5 Jan" gives "Jan"), in a box six columns wide so the
        // name can run on.
        if (k != 1 && date.day != 1) continue;
        const QString m = ShortDayMonth(c.dayOf(k)).section(QLatin1Char(' '), 1);
        p.drawText(QRectF(l.x(k) - l.column / 2, textTop - 1, l.column * 6, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                   m);
    }
    p.restore();
}

}  // namespace velmora::report
