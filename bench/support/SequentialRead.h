#pragma once
// The yardstick of the benchmarks: one plain sequential read of a whole file, and the
// large data folder shared by the benchmarks.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "support/DataGenerator.h"

namespace velmora::bench {

// Reads the file front to back in 1 MiB blocks, once per iteration.
void ReadFileSequentially(benchmark::State& state, const std::filesystem::path& path);

// The large data folder ($VELMORA_BENCH_DIR or /tmp/velmora-bench-data), generated once.
const GeneratedData& LargeData();

}  // namespace velmora::bench
