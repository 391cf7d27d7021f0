#pragma once
// Today's cycle: its first day, the day of the cycle, when the next one is expected,
// how late it is, and the fertile window; and the forecast of the cycles after it.
#include <optional>
#include <utility>
#include <vector>

#include "core/calendar/CycleHistory.h"
#include "core/calendar/CycleStats.h"
#include "core/calendar/Pauses.h"

namespace velmora {

struct FertileWindow {
    DayNumber first = 0, last = 0, ovulation = 0;
    bool operator==(const FertileWindow&) const = default;
};
// The fertile days and the ovulation day of the cycle starting on start, by the rule
// the month forecast paints; none when the window would be empty.
std::optional<FertileWindow> FertileWindowOf(DayNumber start, const CycleStats& stats);

// No forecast while a pause is open, nor after a pause that reaches past the last
// first day: the next cycle then starts afresh and nothing predicts it.
bool ForecastHeld(const PauseList& pauses, DayNumber lastStart, DayNumber today);
// The one rule of every output (grid, tool tips, cycle line, exports, report): whether the
// forecast from the first day lastStart may show anything on day, seen from today. Not
// when the forecast is held today, nor on a paused day, nor on a day after a pause that
// began past lastStart: after a pause the forecast waits for a new first day.
bool ForecastShown(const PauseList& pauses, DayNumber lastStart, DayNumber today, DayNumber day);

struct CurrentCycle {
    std::optional<DayNumber> start;      // the last first day on or before today
    int day = 0;                         // today's day of that cycle, the first day being 1
    std::optional<DayNumber> nextStart;  // start + the average cycle
    int lateDays = 0;                    // days from nextStart to today, 0 before it
    std::optional<FertileWindow> fertile;
    bool pauseOpen = false;  // a pause holds today
};
CurrentCycle ComputeCurrentCycle(const std::vector<MarkPoint>& marks, const CycleStats& stats, const PauseList& pauses,
                                 DayNumber today);

struct ForecastCycle {
    DayNumber start = 0;
    DayNumber bleedingLast = 0;  // start + the average duration - 1
    std::optional<FertileWindow> fertile;
};
// At most count cycles after the current one, each cut to the days ForecastShown allows;
// the list ends at the first cycle whose first day is not shown.
std::vector<ForecastCycle> ForecastCycles(const CurrentCycle& current, const CycleStats& stats, const PauseList& pauses,
                                          int count);

// The earliest and latest likely first day around a forecast start: one standard
// deviation, rounded, to either side; none when the cycles hardly vary (under half a day).
std::optional<std::pair<DayNumber, DayNumber>> ForecastRange(DayNumber start, double stddev);

}  // namespace velmora
