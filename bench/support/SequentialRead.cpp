#include "support/SequentialRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace velmora::bench {

void ReadFileSequentially(benchmark::State& state, const std::filesystem::path& path) {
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

const GeneratedData& LargeData() {
    static const GeneratedData data = [] {
        const char* env = std::getenv("VELMORA_BENCH_DIR");
        return GenerateLargeDataFolder(env ? env : "/tmp/velmora-bench-data");
    }();
    return data;
}

}  // namespace velmora::bench
