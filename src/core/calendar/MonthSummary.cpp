/*
 * Builds the report's months. For each month up to today's, it loads that month's marks, runs the
 * calendar's forecast and pause steps, lets the optional adjust hook change the result, and then
 * copies each day into a DaySummary.
 */
#include "core/calendar/MonthSummary.h"

#include "core/calendar/Marks.h"
#include "core/calendar/MonthInsight.h"

namespace velmora {

bool LoadMonthSummaries(Storage& storage, const CycleInsight& insight, int count, std::vector<MonthSummary>& out,
                        const MonthForecastAdjust& adjust) {
    out.clear();
    // Months are counted as year*12 + month-1, so a run can cross a year's end. With today in
    // March and count 3, last is Y*12+2 and the loop yields January, February and March of year Y.
    const int last = insight.today.year * 12 + insight.today.month - 1;
    for (int index = last - count + 1; index <= last; ++index) {
        MonthSummary s;
        s.year = index / 12;
        s.month = index % 12 + 1;
        MonthMarks marks;
        if (!marks.LoadMonthMarks(storage, s.month, s.year)) return false;
        // Each month starts from its own copy of the history statistics.
        CycleStats stats = insight.history.stats;
        PrognosMenses(marks, stats, s.month, s.year, insight.today);
        ApplyPauses(marks, insight.pauses, stats, s.month, s.year, insight.today);
        if (adjust) adjust(marks, stats, s.month, s.year);
        const PausedDays paused = PausedDaysOf(insight.pauses, s.month, s.year);
        for (int d = 1; d <= DaysInMonth(s.month, s.year); ++d) {
            const DayMarks& m = marks[d];
            s.days[static_cast<std::size_t>(d)] =
                DaySummary{m.kind,      !TrimSpaces(m.intercourse).empty(), m.future, m.fertile,
                           m.ovulation, paused[static_cast<std::size_t>(d)]};
        }
        out.push_back(s);
    }
    return true;
}

}  // namespace velmora
