/*
 * Layers pauses over a month that is already forecast. It finds which days a pause covers and
 * clears forecast flags that a pause holds. It also appends pause names and a likely first-day
 * range to the status texts. ApplyPauses runs after PrognosMenses. AppendInsightStatus appends
 * with +=, so it must follow ComputeStatusTexts, which clears the texts.
 */
#include "core/calendar/MonthInsight.h"

#include "core/calendar/CurrentCycle.h"

namespace velmora {

PausedDays PausedDaysOf(const PauseList& pauses, int month, int year) {
    PausedDays days{};
    if (pauses.empty()) return days;
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    for (int d = 1; d <= DaysInMonth(month, year); ++d)
        days[static_cast<std::size_t>(d)] = pauses.Covers(first + d - 1);
    return days;
}

void ApplyPauses(MonthMarks& marks, const PauseList& pauses, const CycleStats& stats, int month, int year,
                 const Date& today) {
    if (pauses.empty()) return;
    const DayNumber lastStart = DateToDayNumber(stats.lastStart), now = DateToDayNumber(today);
    // A held forecast clears the whole month at once instead of day by day.
    if (ForecastHeld(pauses, lastStart, now)) {
        marks.clearForecast();
        return;
    }
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    for (int d = 1; d <= DaysInMonth(month, year); ++d) {
        // Days whose forecast ForecastShown keeps are left as PrognosMenses set them.
        if (ForecastShown(pauses, lastStart, now, first + d - 1)) continue;
        marks[d].future = marks[d].fertile = marks[d].ovulation = false;
    }
}

void AppendInsightStatus(MonthMarks& marks, const PauseList& pauses, const CycleStats& stats, double stddev, int month,
                         int year) {
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    const DayNumber p = DateToDayNumber(stats.lastStart);
    // Uses the same 28 fallback as PrognosMenses, without writing it back into stats.
    const std::int32_t a = stats.average > 0 ? stats.average : 28;
    for (int d = 1; d <= DaysInMonth(month, year); ++d) {
        const DayNumber day = first + d - 1;
        if (const Pause* pause = pauses.At(day))
            marks[d].status += " Pause (" + std::string(PauseKindTitle(pause->kind)) + ") ";
        // A range is given only on forecast days after the last start.
        if (!marks[d].future || day <= p) continue;
        // The forecast start whose bleeding this day belongs to.
        const DayNumber start = p + (day - p) / a * a;
        if (auto range = ForecastRange(start, stddev)) {
            marks[d].status += " Likely first day " + FormatDMonY(DayNumberToDate(range->first)) + " to " +
                               FormatDMonY(DayNumberToDate(range->second)) + " ";
        }
    }
}

}  // namespace velmora
