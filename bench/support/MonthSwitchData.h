#pragma once
// The data half of a month switch, without painting: the mark file scan, the forecast and
// the status texts, over a different month each iteration.
#include <benchmark/benchmark.h>

#include "core/storage/Storage.h"

namespace velmora::bench {

void RunMonthSwitchData(benchmark::State& state, Storage& storage);

}  // namespace velmora::bench
