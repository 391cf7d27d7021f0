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

}  // namespace
