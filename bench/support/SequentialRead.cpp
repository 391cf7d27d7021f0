/*
 * Holds the reference reads the benchmarks compare against, and the shared data folders. Each
 * folder is generated on first use and kept for the rest of the process.
 */
#include "support/SequentialRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

namespace velmora::bench {

void ReadFileSequentially(benchmark::State& state, const std::filesystem::path& path) {
    // Allocated once, outside the timed loop.
    std::string buf(1 << 20, '\0');
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t total = 0;
        for (ssize_t got; (got = ::read(fd, buf.data(), buf.size())) > 0;) total += static_cast<std::size_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
        // Adds each iteration's bytes to the running total, so the reported rate covers all
        // iterations.
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(total));
    }
}

const GeneratedData& LargeData() {
    // A function-local static: the folder is generated once, on the first call.
    static const GeneratedData data = [] {
        const char* env = std::getenv("VELMORA_BENCH_DIR");
        return GenerateLargeDataFolder(env ? env : "/tmp/velmora-bench-data");
    }();
    return data;
}

const GeneratedData& DataOfYears(int years) {
    // A std::map keeps element references valid across later inserts, so the references returned
    // earlier stay usable.
    static std::map<int, GeneratedData> made;
    // Shares the large folder instead of generating a second one of 30 years.
    if (years == 30) return LargeData();
    auto it = made.find(years);
    if (it != made.end()) return it->second;
    const char* env = std::getenv("VELMORA_BENCH_DIR");
    const std::string base = env ? env : "/tmp/velmora-bench-data";
    return made.emplace(years, GenerateDataFolder(base + "-" + std::to_string(years) + "y", years)).first->second;
}

void ReadMonthOfDayRecords(benchmark::State& state, const std::filesystem::path& dir) {
    constexpr std::size_t kRecord = 241;
    const std::filesystem::path path = dir / "diarym.db";
    // 62 × 3 × 241 = 44,826 bytes, read from offset 0 in one pread.
    const std::size_t bytes = 62 * 3 * kRecord;
    std::string buf(bytes, '\0');
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = ::pread(fd, buf.data(), bytes, 0);
        ::close(fd);
        benchmark::DoNotOptimize(got);
    }
}

}  // namespace velmora::bench
