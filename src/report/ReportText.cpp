/*
 * Turns day numbers and the cycle insight into short texts. Dates go through DayNumberToDate and
 * the system QLocale, so month and weekday names follow the user's language. The cycle line, the
 * spread and the long-cycle warning are read from CycleInsight and CycleHistory fields.
 */
#include "report/ReportText.h"

#include "core/calendar/CyclePlausibility.h"

#include <QDate>
#include <QLocale>

namespace velmora::report {

namespace {
// Each date formatter converts the day number to a calendar date and lets the default QLocale
// apply the pattern.
QString Format(DayNumber day, const QString& pattern) {
    const Date d = DayNumberToDate(day);
    return QLocale().toString(QDate(d.year, d.month, d.day), pattern);
}
}  // namespace

QString ShortDayMonth(DayNumber day) { return Format(day, QStringLiteral("d MMM")); }
QString LongDay(DayNumber day) { return Format(day, QStringLiteral("d MMM yyyy")); }
QString WeekdayDay(DayNumber day) { return Format(day, QStringLiteral("ddd d MMM")); }

QString TodayCycleLine(const CycleInsight& in) {
    const CurrentCycle& c = in.current;
    if (!c.start) return QStringLiteral("No first day of menstruation marked yet");
    // The cycle day always opens the line; a pause, a missing forecast or lateness only changes
    // what follows it.
    QString line = QStringLiteral("Cycle day %1 \u00b7 ").arg(c.day);
    if (c.pauseOpen) {
        const Pause* p = in.pauses.At(DateToDayNumber(in.today));
        return line + QStringLiteral("paused (%1)")
                          .arg(QString::fromLatin1(PauseKindTitle(p->kind).data(),
                                                   static_cast<qsizetype>(PauseKindTitle(p->kind).size())));
    }
    if (!c.nextStart) return line + QStringLiteral("no forecast until the next first day");
    line += QStringLiteral("next period expected ") + WeekdayDay(*c.nextStart);
    // Lateness is added only when it is positive: 1 gives "1 day late", and anything higher gives
    // "days".
    if (c.lateDays > 0) line += QStringLiteral(", %1 %2 late").arg(c.lateDays).arg(c.lateDays == 1 ? "day" : "days");
    return line;
}

QString SpreadText(const CycleHistory& h) {
    // With fewer than two counted cycles a spread means nothing, so a dash is printed instead.
    if (h.cycles.size() < 2) return QStringLiteral("\u2014");
    // The spread is printed with one decimal, so a stddev of 1.43 prints as "±1.4 days".
    return QStringLiteral("\u00b1%1 days").arg(h.stddev, 0, 'f', 1);
}

QString ImplausibleCycleText(const CycleHistory& h) {
    const auto c = ImplausiblyLongCycle(h);
    if (!c) return {};
    return QStringLiteral(
               "A counted cycle of %1 days (from %2) is hardly one cycle: a first day missing, or a "
               "damaged mark?")
        .arg(QLocale().toString(c->length), LongDay(c->start));
}

}  // namespace velmora::report
