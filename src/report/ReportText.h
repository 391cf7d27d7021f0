#pragma once
// The texts the Statistic tab and the printed report share, with dates in the
// system's language.
#include <QString>

#include "core/calendar/CycleInsight.h"

namespace velmora::report {

QString ShortDayMonth(DayNumber day);  // "5 Jan"
QString LongDay(DayNumber day);        // "5 Jan 2026"
QString WeekdayDay(DayNumber day);     // "Mon 22 Jun"

// "Cycle day 27 · next period expected Mon 22 Jun", "... expected Mon 22 Jun, 6 days late",
// "Cycle day 40 · paused (Pregnancy)", or "No first day of menstruation marked yet".
QString TodayCycleLine(const CycleInsight& insight);
// "±1.4 days", or "—" below two counted cycles.
QString SpreadText(const CycleHistory& history);
// "A counted cycle of 123 days (from 5 Jan 2026) is hardly one cycle: ...", or
// empty when no counted cycle is implausibly long.
QString ImplausibleCycleText(const CycleHistory& history);

}  // namespace velmora::report
