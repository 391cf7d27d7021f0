#pragma once
// A counted cycle far longer than any cycle is hardly one: a first day not marked, or a
// mark moved by damage. It still counts (the statistics keep their rules); the user is told.
#include <cstdint>
#include <optional>

#include "core/calendar/CycleHistory.h"

namespace velmora {

inline constexpr std::int32_t kImplausibleCycleDays = 90;

// The longest counted cycle over kImplausibleCycleDays; none when all are shorter.
std::optional<CountedCycle> ImplausiblyLongCycle(const CycleHistory& history);

}  // namespace velmora
