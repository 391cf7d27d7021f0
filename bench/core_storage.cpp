// Reads of the large data folder against one plain sequential read of the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"
#include "core/storage/DayStore.h"
#include "support/SequentialRead.h"

namespace {

using namespace velmora;

const bench::GeneratedData& Data() { return bench::LargeData(); }

// The baseline: the whole file read front to back.
void SequentialRead(benchmark::State& state, const char* name) {
    bench::ReadFileSequentially(state, Data().dir / name);
}
BENCHMARK_CAPTURE(SequentialRead, diarym, "diarym.db")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SequentialRead, diaryr, "diaryr.db")->Unit(benchmark::kMicrosecond);

// The worst case: the last day written sits at the end of the file.
void BM_ReadDayText(benchmark::State& state) {
    Storage storage(Data().dir);
    DiaryDays days;
    days.LoadDiaryDays(storage);
    const Date last = days.days().back();
    for (auto _ : state) benchmark::DoNotOptimize(ReadDayText(storage, last, "Diary"));
}
BENCHMARK(BM_ReadDayText)->Unit(benchmark::kMillisecond);

void BM_LoadDiaryDays(benchmark::State& state) {
    Storage storage(Data().dir);
    for (auto _ : state) {
        DiaryDays days;
        days.LoadDiaryDays(storage);
        benchmark::DoNotOptimize(days.days().size());
    }
}
BENCHMARK(BM_LoadDiaryDays)->Unit(benchmark::kMillisecond);

void BM_MarksStatsForecast(benchmark::State& state) {
    Storage storage(Data().dir);
    for (auto _ : state) {
        MonthMarks marks;
        CycleStats stats;
        marks.LoadMonthMarks(storage, 6, 2020);
        ComputeCycleStats(storage, 12, stats);
        PrognosMenses(marks, stats, 6, 2020, Date{2020, 6, 15});
        benchmark::DoNotOptimize(marks[15].fertile);
    }
}
BENCHMARK(BM_MarksStatsForecast)->Unit(benchmark::kMicrosecond);

}  // namespace
