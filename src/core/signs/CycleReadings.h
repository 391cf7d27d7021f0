#pragma once
// The cycles as the reading sees them (from one first day to the day before the next),
// the days of each, and the forecast that starts from a confirmed temperature shift.
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/CurrentCycle.h"
#include "core/calendar/CycleHistory.h"
#include "core/calendar/Marks.h"
#include "core/calendar/Pauses.h"
#include "core/signs/SymptoThermal.h"

namespace velmora {

struct CycleSpan {
    DayNumber start = 0;
    std::optional<DayNumber> next;  // the next first day; none for the last cycle
    bool operator==(const CycleSpan&) const = default;
};

// Every cycle by its first-day marks, oldest first.
std::vector<CycleSpan> CycleSpans(const std::vector<MarkPoint>& marks);
// The cycle back cycles before today's (0: the one holding today); none when there is none.
std::optional<CycleSpan> CycleBack(const std::vector<MarkPoint>& marks, DayNumber today, int back);

// The days of span out of all recorded days (in day order), with paused days flagged.
std::vector<ReadingDay> DaysOfCycle(const std::vector<ReadingDay>& all, const CycleSpan& span, const PauseList& pauses);

// A luteal phase is taken to last 12 to 16 days; 14 when nothing was measured.
inline constexpr int kShortestLuteal = 12, kLongestLuteal = 16, kUsualLuteal = 14;

struct LutealLength {
    int days = kUsualLuteal;  // the rounded mean of the measured lengths, clamped
    int shortest = kShortestLuteal, longest = kLongestLuteal;
    int measured = 0;  // past cycles it was measured over
};
// From the first higher value to the next first day, over every past cycle with a
// confirmed shift that no pause touches.
LutealLength LearnLutealLength(const std::vector<MarkPoint>& marks, const std::vector<ReadingDay>& all,
                               const PauseList& pauses);

struct LearnedForecast {
    std::optional<DayNumber> shiftDay;  // set when the forecast starts from this shift
    DayNumber nextStart = 0;
    DayNumber earliest = 0, latest = 0;
};
// The next period of today's cycle from its confirmed shift; none without one or while
// the calendar holds its forecast (no next start in current).
std::optional<LearnedForecast> ForecastFromShift(const CurrentCycle& current, const std::vector<MarkPoint>& marks,
                                                 const std::vector<ReadingDay>& all, const PauseList& pauses);
// Moves current's next start and lateness to the learned forecast.
void ApplyLearnedForecast(CurrentCycle& current, const LearnedForecast& learned, DayNumber today);

// "from the temperature shift on 8 Jun" or "from the average cycle".
std::string ForecastSourceText(const std::optional<LearnedForecast>& learned);

// The month's forecast flags after PrognosMenses and ApplyPauses, redrawn from the learned
// next start: every forecast flag after the shift day goes, and the cycles from the
// learned start on are flagged as the calendar flags its own.
void ApplyLearnedForecast(MonthMarks& marks, const LearnedForecast& learned, const CycleStats& stats, int month,
                          int year, const Date& selected);
// Appends " Forecast from ... " to the status of forecast menstruation days, and on the
// days of the learned period " Likely first day 25-Jun-2026 to 29-Jun-2026 " (the range
// the average cycle's spread gives is left to the calendar's own forecast).
void AppendForecastSource(MonthMarks& marks, const std::optional<LearnedForecast>& learned, const CycleStats& stats,
                          int month, int year);

}  // namespace velmora
