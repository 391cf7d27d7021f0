/*
 * Times the data side of a month switch: cycle statistics are computed once, then each iteration
 * loads one month's marks, forecasts and builds its status texts.
 */
#include "support/MonthSwitchData.h"

#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"

namespace velmora::bench {

void RunMonthSwitchData(benchmark::State& state, Storage& storage) {
    CycleStats stats;
    ComputeCycleStats(storage, 12, stats);
    MonthMarks marks;
    int i = 0;
    for (auto _ : state) {
        // i = 13 gives February 2013; the month and year pair repeats every 60 iterations.
        const int month = (i % 12) + 1;
        const int year = 2000 + (i % 20);
        ++i;
        marks.LoadMonthMarks(storage, month, year);
        PrognosMenses(marks, stats, month, year, Date{year, month, 1});
        ComputeStatusTexts(marks, month, year, Date{2025, 6, 15}, DisplaySwitches{});
        benchmark::DoNotOptimize(marks[1].status.data());
    }
}

}  // namespace velmora::bench
