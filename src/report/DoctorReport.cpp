/*
 * Paints a multi-page A4 report on a paged device, measured in points, and writes it to a PDF
 * file. PaintDoctorReport fixes the page layout and scales the painter so one unit is one point.
 * It also sets the module-wide font scale that every later Font call reads. It paints page one
 * (title, summary rows, cycle chart, cycle table), then, depending on what the input holds, a
 * month calendar page, a signs page and a temperature page, each with a numbered footer. Most
 * helpers take a y position and return the y below what they drew, so each page is stacked from
 * top to bottom. WriteDoctorReport renders into memory first and writes the file only when
 * painting succeeded.
 */
#include "report/DoctorReport.h"

#include <QBuffer>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "core/storage/AtomicFile.h"
#include "core/storage/ExportFile.h"
#include "report/CycleChart.h"
#include "report/ReportStyle.h"
#include "report/ReportText.h"
#include "report/SignsPage.h"
#include "report/TemperaturePage.h"

namespace velmora::report {

namespace {

const QColor kPaused(226, 226, 236);

// Fonts are sized in points of the page: the painter is scaled from points to device
// pixels, and a font is sized by the device's resolution as well, so it is shrunk back.
double gFontScale = 1.0;

QFont Font(double points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points * gFontScale);
    f.setBold(bold);
    return f;
}

// The singular is used only for exactly 1: Days(0) gives "0 days".
QString Days(int n) { return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? "day" : "days"); }

// The title is read as Latin-1 with its explicit length, so it needs no terminating zero.
QString KindTitle(PauseKind kind) {
    const std::string_view t = PauseKindTitle(kind);
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
}

// Lists each pause as "kind from – to", with an open pause shown as "ongoing", and joins them with
// semicolons. An empty list reads "none".
QString PausesText(const PauseList& pauses) {
    if (pauses.empty()) return QStringLiteral("none");
    QStringList parts;
    for (const Pause& p : pauses.items()) {
        parts << KindTitle(p.kind) + QStringLiteral(" ") + LongDay(DateToDayNumber(p.from)) +
                     QStringLiteral(" \u2013 ") + (p.to ? LongDay(DateToDayNumber(*p.to)) : QStringLiteral("ongoing"));
    }
    return parts.join(QStringLiteral("; "));
}

// y is the top of the heading, so the ascent is added to reach the baseline drawText expects.
// Returns y 6 points below the rule under the heading.
double Heading(QPainter& p, double y, const QString& text) {
    p.setFont(Font(11.5, true));
    p.setPen(kHeading);
    p.drawText(QPointF(kMargin, y + QFontMetricsF(p.font(), p.device()).ascent()), text);
    y += QFontMetricsF(p.font(), p.device()).height() + 2;
    p.setPen(QPen(kRule, 0.7));
    p.drawLine(QPointF(kMargin, y), QPointF(kPageWidth - kMargin, y));
    return y + 6;
}

double Summary(QPainter& p, double y, const ReportInput& in) {
    const CycleHistory& h = in.insight.history;
    const CycleStats& s = h.stats;
    const bool counted = !h.cycles.empty();
    // The ", from" date is added only for day numbers above 1000; otherwise only the day count
    // shows.
    auto from = [](DayNumber d) { return d > 1000 ? QStringLiteral(", from ") + LongDay(d) : QString(); };
    QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Average cycle"), counted ? Days(s.average) : QStringLiteral("\u2014 (no counted cycle)")},
        {QStringLiteral("Spread (standard deviation)"), SpreadText(h)},
        {QStringLiteral("Shortest cycle"),
         counted ? Days(s.shortest) + from(s.shortestStart) : QStringLiteral("\u2014")},
        {QStringLiteral("Longest cycle"), counted ? Days(s.longest) + from(s.longestStart) : QStringLiteral("\u2014")},
        {QStringLiteral("Average bleeding"), Days(s.duration)},
        {QStringLiteral("Last menstruation"),
         in.insight.current.start ? LongDay(*in.insight.current.start) : QStringLiteral("\u2014")},
        {QStringLiteral("Today"), TodayCycleLine(in.insight)},
        {QStringLiteral("Cycles counted"),
         h.leftOut > 0 ? QStringLiteral("%1 (%2 left out: a pause overlaps them)").arg(h.cycles.size()).arg(h.leftOut)
                       : QString::number(h.cycles.size())},
        {QStringLiteral("Pauses"), PausesText(in.insight.pauses)},
    };
    const QFont label = Font(9.5), value = Font(9.5, true);
    const double valueX = kMargin + 170;
    const double width = kPageWidth - kMargin - valueX;
    // Labels sit at kMargin and values 170 points to the right. Values wrap within the remaining
    // width.
    for (const auto& [l, v] : rows) {
        p.setFont(label);
        p.setPen(kMuted);
        p.drawText(QPointF(kMargin, y + QFontMetricsF(label, p.device()).ascent()), l);
        p.setFont(value);
        p.setPen(kInk);
        const QRectF box(valueX, y, width, 100);
        const QRectF used = p.boundingRect(box, Qt::TextWordWrap, v);
        p.drawText(box, Qt::TextWordWrap, v);
        // A row advances by the wrapped height of its value, measured with boundingRect in a box
        // 100 points high, or by one label line if that is taller.
        y += std::max(used.height(), QFontMetricsF(label, p.device()).height()) + 3;
    }
    return y + 8;
}

// Draws a header row and one row per cycle, from y down to bottom, and returns the y below the
// last row drawn.
double CycleTable(QPainter& p, double y, double bottom, const CycleHistory& h) {
    const double cols[] = {kMargin, kMargin + 40, kMargin + 160, kMargin + 280, kMargin + 360};
    const QString heads[] = {QStringLiteral("#"), QStringLiteral("First day"), QStringLiteral("Last day of cycle"),
                             QStringLiteral("Length"), QStringLiteral("Bleeding")};
    const int n = static_cast<int>(h.cycles.size());
    // Up to 24 cycles fit: rows shrink before they would run off the page.
    const double row = std::clamp((bottom - y) / (n + 1.5), 9.0, 14.0);
    // The font is 0.68 of the row height, at most 9 points: rows of 14 get 9 points, rows of 10
    // get 6.8.
    const QFont head = Font(std::min(9.0, row * 0.68), true), body = Font(std::min(9.0, row * 0.68));
    p.setFont(head);
    p.setPen(kInk);
    for (int c = 0; c < 5; ++c) p.drawText(QPointF(cols[c], y + QFontMetricsF(head, p.device()).ascent()), heads[c]);
    y += row;
    p.setPen(QPen(kRule, 0.6));
    p.drawLine(QPointF(kMargin, y - 2), QPointF(kPageWidth - kMargin, y - 2));
    p.setFont(body);
    if (n == 0) {
        p.setPen(kMuted);
        p.drawText(QPointF(kMargin, y + QFontMetricsF(body, p.device()).ascent()),
                   QStringLiteral("No counted cycles yet."));
        return y + row;
    }
    // A row that would pass bottom (with half a point of slack) is not drawn, so the table stops
    // at the margin.
    for (int i = 0; i < n && y + row <= bottom + 0.5; ++i) {
        const CountedCycle& c = h.cycles[static_cast<std::size_t>(i)];
        // Every second row gets a light background.
        if (i % 2 == 1)
            p.fillRect(QRectF(kMargin - 4, y - 1, kPageWidth - 2 * kMargin + 8, row), QColor(246, 244, 250));
        p.setPen(kInk);
        const double base = y + QFontMetricsF(body, p.device()).ascent();
        p.drawText(QPointF(cols[0], base), QString::number(i + 1));
        p.drawText(QPointF(cols[1], base), LongDay(c.start));
        p.drawText(QPointF(cols[2], base), LongDay(c.start + c.length - 1));
        p.drawText(QPointF(cols[3], base), Days(c.length));
        p.drawText(QPointF(cols[4], base), c.bleeding > 0 ? Days(c.bleeding) : QStringLiteral("\u2014"));
        y += row;
    }
    return y;
}

// Draws one month in r: a title, a row of two-letter weekday names from Sunday, then up to six
// rows of day cells, each marked from its DaySummary.
void MonthGrid(QPainter& p, const QRectF& r, const MonthSummary& m, const Date& today) {
    const QLocale locale;
    p.setFont(Font(10, true));
    p.setPen(kInk);
    const double titleH = QFontMetricsF(p.font(), p.device()).height() + 4;
    p.drawText(QRectF(r.left(), r.top(), r.width(), titleH), Qt::AlignHCenter | Qt::AlignTop,
               locale.standaloneMonthName(m.month, QLocale::LongFormat) + QStringLiteral(" ") +
                   QString::number(m.year));
    const double cw = r.width() / 7, headH = 12;
    // Cells are at most square, and six rows must fit below the title and the weekday row.
    const double ch = std::min(cw, (r.height() - titleH - headH) / 6);
    p.setFont(Font(7, true));
    p.setPen(kMuted);
    for (int c = 0; c < 7; ++c) {
        // The week starts on Sunday, as in the program.
        const int qtDay = c == 0 ? 7 : c;
        p.drawText(QRectF(r.left() + c * cw, r.top() + titleH, cw, headH), Qt::AlignCenter,
                   locale.dayName(qtDay, QLocale::ShortFormat).left(2));
    }
    // Day 1 goes in column Weekday − 1, so the grid relies on Weekday counting from 1 in the
    // header's Sunday-first order. Example: with offset 3, day 10 falls in cell 12, which is row
    // 1, column 5.
    const int offset = Weekday(Date{m.year, m.month, 1}) - 1;
    const double top = r.top() + titleH + headH;
    p.setFont(Font(7.5));
    for (int d = 1; d <= DaysInMonth(m.month, m.year); ++d) {
        const int cell = offset + d - 1;
        const int row = cell / 7, column = cell % 7;
        const QRectF c(r.left() + column * cw, top + row * ch, cw, ch);
        // days is indexed by day of month, from 1 upward.
        const DaySummary& s = m.days[static_cast<std::size_t>(d)];
        if (s.paused) p.fillRect(c.adjusted(0.5, 0.5, -0.5, -0.5), kPaused);
        const double rad = std::min(cw, ch) * 0.42;
        const QPointF centre = c.center();
        p.setBrush(Qt::NoBrush);
        // Kinds 1 to 3 pick their fill from fills; index 0 is never used. The colours match the
        // legend's first day, bleeding and last day.
        if (s.kind >= 1 && s.kind <= 3) {
            const QColor fills[] = {{}, {255, 224, 192}, {255, 128, 0}, {255, 192, 192}};
            p.setPen(QPen(QColor(255, 0, 0), 0.8));
            p.setBrush(fills[s.kind]);
            p.drawEllipse(centre, rad, rad * 0.8);
        } else if (s.future) {
            p.setPen(QPen(QColor(255, 0, 0), 0.8, Qt::DashLine));
            p.drawEllipse(centre, rad, rad * 0.8);
        }
        p.setBrush(Qt::NoBrush);
        // The fertile ring is drawn inside the period oval, in blue and thicker on the ovulation
        // day.
        if (s.fertile) {
            p.setPen(QPen(s.ovulation ? QColor(0, 0, 255) : QColor(0, 128, 0), s.ovulation ? 1.2 : 0.8));
            p.drawEllipse(centre, rad * 0.7, rad * 0.85);
        }
        // Today is framed in blue just inside its cell.
        if (today == Date{m.year, m.month, d}) {
            p.setPen(QPen(QColor(0, 0, 255), 0.8));
            p.drawRect(c.adjusted(0.8, 0.8, -0.8, -0.8));
        }
        p.setPen(kInk);
        p.drawText(c, Qt::AlignCenter, QString::number(d));
        if (s.intercourse) {
            p.setPen(QColor(200, 0, 60));
            p.drawText(c.adjusted(0, 0, -1, 0), Qt::AlignRight | Qt::AlignTop, QStringLiteral("\u2665"));
        }
    }
}

void Legend(QPainter& p, double y) {
    p.setFont(Font(8));
    double x = kMargin;
    const double r = 5;
    // Each swatch is a callable that draws centred on a point. Items run left to right on one line
    // at y, with no wrapping.
    auto item = [&](auto drawSwatch, const QString& text) {
        drawSwatch(QPointF(x + r, y));
        x += 2 * r + 4;
        p.setPen(kInk);
        p.drawText(QPointF(x, y + QFontMetricsF(p.font(), p.device()).ascent() / 2 - 1), text);
        x += QFontMetricsF(p.font(), p.device()).horizontalAdvance(text) + 12;
    };
    auto oval = [&](QColor line, QColor fill, Qt::PenStyle style = Qt::SolidLine) {
        // Captures the colours and style by value, because the returned swatch outlives oval's
        // parameters.
        return [&p, r, line, fill, style](QPointF c) {
            p.setPen(QPen(line, 0.8, style));
            p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
            p.drawEllipse(c, r, r * 0.8);
        };
    };
    item(oval(QColor(255, 0, 0), QColor(255, 224, 192)), QStringLiteral("first day"));
    item(oval(QColor(255, 0, 0), QColor(255, 128, 0)), QStringLiteral("bleeding"));
    item(oval(QColor(255, 0, 0), QColor(255, 192, 192)), QStringLiteral("last day"));
    item(oval(QColor(255, 0, 0), QColor(), Qt::DashLine), QStringLiteral("expected"));
    item(oval(QColor(0, 128, 0), QColor()), QStringLiteral("fertile"));
    item(oval(QColor(0, 0, 255), QColor()), QStringLiteral("ovulation"));
    item([&](QPointF c) { p.fillRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), kPaused); }, QStringLiteral("pause"));
    item(
        [&](QPointF c) {
            p.setPen(QColor(200, 0, 60));
            p.drawText(QRectF(c.x() - r, c.y() - r - 2, 2 * r, 2 * r + 4), Qt::AlignCenter, QStringLiteral("\u2665"));
        },
        QStringLiteral("intercourse"));
}

// Drawn in the strip 14 points below the bottom margin, with the date on the left and the page
// count on the right.
void Footer(QPainter& p, int page, int pages, const Date& today) {
    p.setFont(Font(7.5));
    p.setPen(kMuted);
    const QRectF r(kMargin, kPageHeight - kMargin + 14, kPageWidth - 2 * kMargin, 12);
    p.drawText(r, Qt::AlignLeft, QStringLiteral("Velmora \u00b7 made on ") + LongDay(DateToDayNumber(today)));
    p.drawText(r, Qt::AlignRight, QStringLiteral("Page %1 of %2").arg(page).arg(pages));
}

}  // namespace

int PaintDoctorReport(QPagedPaintDevice& device, const ReportInput& in) {
    // Zero device margins, because the report draws its own margins in page coordinates.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter p;
    // A result of 0 pages tells the caller that painting could not start.
    if (!p.begin(&device)) return 0;
    // Points whatever the device's resolution.
    p.scale(device.width() / kPageWidth, device.height() / kPageHeight);
    // Must be set before the first Font call, since Font reads it.
    gFontScale = 72.0 / device.logicalDpiY();
    const bool signsPage = !in.signCycles.empty();
    // Page one is always there. The calendar page is added when there are months, the signs page
    // when there are sign cycles, and the temperature page when there is temperature data.
    // Example: months and temperature without signs give 3 pages.
    const int pages = (in.months.empty() ? 1 : 2) + (signsPage ? 1 : 0) + (in.temperature.empty() ? 0 : 1);
    const Date& today = in.insight.today;

    double y = kMargin;
    p.setFont(Font(18, true));
    p.setPen(kInk);
    p.drawText(QPointF(kMargin, y + QFontMetricsF(p.font(), p.device()).ascent()),
               QStringLiteral("Menstrual cycle summary"));
    y += QFontMetricsF(p.font(), p.device()).height() + 2;
    p.setFont(Font(9));
    p.setPen(kMuted);
    const CycleHistory& h = in.insight.history;
    QString period = QStringLiteral("as of ") + LongDay(DateToDayNumber(today));
    if (!h.cycles.empty()) {
        const CountedCycle& last = h.cycles.back();
        period = QStringLiteral("Cycles from ") + LongDay(h.cycles.front().start) + QStringLiteral(" to ") +
                 LongDay(last.start + last.length - 1) + QStringLiteral(", ") + period;
    }
    p.drawText(QPointF(kMargin, y + QFontMetricsF(p.font(), p.device()).ascent()), period);
    y += 24;

    y = Heading(p, y, QStringLiteral("Summary"));
    y = Summary(p, y, in);
    y = Heading(p, y, QStringLiteral("Cycle lengths"));
    p.setFont(Font(8));
    DrawCycleChart(p, QRectF(kMargin, y, kPageWidth - 2 * kMargin, 190), h, true);
    // The chart takes 190 points, with 14 more as a gap before the next heading.
    y += 204;
    y = Heading(p, y, QStringLiteral("Cycles"));
    // The table ends at the bottom margin; its returned y is not used.
    CycleTable(p, y, kPageHeight - kMargin, h);
    Footer(p, 1, pages, today);

    if (!in.months.empty()) {
        device.newPage();
        y = kMargin;
        y = Heading(p, y, QStringLiteral("Calendar of the last %1 months").arg(in.months.size()));
        const int n = static_cast<int>(in.months.size());
        // Up to four months are set two across, more three across. Example: six months give 3
        // columns and 2 rows.
        const int cols = n <= 4 ? 2 : 3;
        const int rows = (n + cols - 1) / cols;
        const double gap = 18;
        const double legendH = 22;
        const double w = (kPageWidth - 2 * kMargin - (cols - 1) * gap) / cols;
        // A month's height is at most 0.95 of its width. It shrinks so that all rows, their gaps
        // and the legend fit above the bottom margin.
        const double hCell = std::min(w * 0.95, (kPageHeight - kMargin - y - legendH - (rows - 1) * gap) / rows);
        for (int i = 0; i < n; ++i) {
            const int row = i / cols, column = i % cols;
            const QRectF r(kMargin + column * (w + gap), y + row * (hCell + gap), w, hCell);
            MonthGrid(p, r, in.months[static_cast<std::size_t>(i)], today);
        }
        Legend(p, y + rows * (hCell + gap) + 4);
        Footer(p, 2, pages, today);
    }
    if (signsPage) {
        device.newPage();
        PaintSignsPage(p, QRectF(kMargin, kMargin, kPageWidth - 2 * kMargin, kPageHeight - 2 * kMargin), in.signCycles,
                       in.symptomNames, gFontScale);
        // The signs page is second to last when a temperature page follows it, otherwise last.
        Footer(p, pages - (in.temperature.empty() ? 0 : 1), pages, today);
    }
    if (!in.temperature.empty()) {
        device.newPage();
        PaintTemperaturePage(p, in.temperature, gFontScale);
        Footer(p, pages, pages, today);
    }
    p.end();
    return pages;
}

ReportResult WriteDoctorReport(const std::filesystem::path& file, const ReportInput& input) {
    ReportResult result;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 300 dpi, gFontScale becomes 72/300 = 0.24 once painting starts.
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Menstrual cycle summary"));
        writer.setCreator(QStringLiteral("Velmora"));
        result.pages = PaintDoctorReport(writer, input);
    }
    // Nothing is written to the file when painting failed.
    if (result.pages == 0) {
        result.error = "cannot draw the report";
        return result;
    }
    const QByteArray& bytes = buffer.data();
    // An empty string means the file was written. On failure the page count is reset to 0, so
    // callers see no report.
    result.error = WriteExportFile(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!result.error.empty()) result.pages = 0;
    return result;
}

}  // namespace velmora::report
