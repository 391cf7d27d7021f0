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
// A folder of that many years of use (the large one for 30; else the same path followed
// by -<years>y), generated once.
const GeneratedData& DataOfYears(int years);

// Reads the records of one month's diary and plan texts (62 texts of three pieces) of
// diarym.db in the folder front to back in one go, opening and closing the file as a read
// would, once per iteration.
void ReadMonthOfDayRecords(benchmark::State& state, const std::filesystem::path& dir);

}  // namespace velmora::bench
