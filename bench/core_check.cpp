// The integrity check on the 30-year folder: the quick form runs at every start of the
// program, so it is measured against one plain read of the files it reads.
#include <benchmark/benchmark.h>

#include "core/check/IntegrityCheck.h"
#include "support/SequentialRead.h"

namespace {

using namespace velmora;

void CheckFolder(benchmark::State& state, bool quick) {
    const bench::GeneratedData& data = bench::LargeData();
    Storage storage(data.dir);
    IntegrityOptions options;
    options.quick = quick;
    for (auto _ : state) {
        const IntegrityReport report = CheckDataFolder(storage, options);
        if (!report.ok()) state.SkipWithError(report.problems().front().problem.c_str());
        benchmark::DoNotOptimize(report.ok());
    }
}
BENCHMARK_CAPTURE(CheckFolder, quick, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckFolder, full, false)->Unit(benchmark::kMillisecond);

// The start's check, as the desktop program runs it after its first paint: a Storage of its
// own, so nothing of the folder is known to it beforehand.
void CheckFolderAtStart(benchmark::State& state) {
    const bench::GeneratedData& data = bench::LargeData();
    IntegrityOptions options;
    options.quick = true;
    for (auto _ : state) {
        Storage storage(data.dir);
        const IntegrityReport report = CheckDataFolder(storage, options);
        if (!report.ok()) state.SkipWithError(report.problems().front().problem.c_str());
        benchmark::DoNotOptimize(report.ok());
    }
}
BENCHMARK(CheckFolderAtStart)->Unit(benchmark::kMillisecond);

}  // namespace
