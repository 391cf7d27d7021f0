// The old-version import on 2,000, 20,000 and 200,000 lines of diary.dat and events.dat,
// each time into an empty data folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/import/ImportV1.h"
#include "support/OldFilesGenerator.h"

namespace {

using namespace velmora;
namespace fs = std::filesystem;

constexpr const char* kKey = "12122026090507";

// Each line count gets its old files written once per process: emplace reports fresh only on the
// first request, and std::map nodes never move, so the returned reference stays valid.
const fs::path& OldFolder(int lines) {
    static std::map<int, fs::path> made;
    auto [it, fresh] = made.emplace(lines, fs::temp_directory_path() / ("velmora-bench-old-" + std::to_string(lines)));
    if (fresh) bench::WriteOldFiles(it->second, lines);
    return it->second;
}

void BM_ImportV1(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const fs::path& old = OldFolder(lines);
    const fs::path data = fs::temp_directory_path() / "velmora-bench-import";
    for (auto _ : state) {
        // Emptying the target folder runs outside the timing, so each timed import starts from an
        // empty data folder.
        state.PauseTiming();
        fs::remove_all(data);
        fs::create_directories(data);
        state.ResumeTiming();
        Storage storage(data);
        ImportResult r = ImportVersion1(storage, kKey, old);
        // A failed import stops the benchmark with the import's own error text.
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.marks);
    }
    state.counters["lines"] = lines;
    fs::remove_all(data);
}
BENCHMARK(BM_ImportV1)->Arg(2'000)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
