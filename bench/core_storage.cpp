// Reads of the large data folder against one plain sequential read of the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "calendar/CycleStats.h"
#include "calendar/Marks.h"
#include "storage/DayStore.h"
#include "support/DataGenerator.h"

namespace {

using namespace velmora;

const bench::GeneratedData& Data() {
    static const bench::GeneratedData data = [] {
        const char* env = std::getenv("VELMORA_BENCH_DIR");
        return bench::GenerateLargeDataFolder(env ? env : "/tmp/velmora-bench-data");
    }();
    return data;
}

// The baseline: the whole file read front to back in 1 MiB blocks.
void SequentialRead(benchmark::State& state, const char* name) {
    const auto path = Data().dir / name;
    std::string buf(1 << 20, '\0');
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t total = 0;
        for (ssize_t got; (got = ::read(fd, buf.data(), buf.size())) > 0;) total += static_cast<std::size_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(total));
    }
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
