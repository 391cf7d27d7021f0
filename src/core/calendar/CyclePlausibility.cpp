/*
 * Scans the counted cycles once for the longest above the limit; on equal lengths the oldest one
 * stays.
 */
#include "core/calendar/CyclePlausibility.h"

namespace velmora {

std::optional<CountedCycle> ImplausiblyLongCycle(const CycleHistory& history) {
    std::optional<CountedCycle> longest;
    for (const CountedCycle& c : history.cycles)
        if (c.length > kImplausibleCycleDays && (!longest || c.length > longest->length)) longest = c;
    return longest;
}

}  // namespace velmora
