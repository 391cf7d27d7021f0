#pragma once
// What the statistics labels show for a set of cycle statistics.
#include <optional>
#include <string>

#include "core/calendar/CycleStats.h"

namespace velmora {

struct StatsDisplay {
    std::string period, minPeriod, maxPeriod, duration;  // plain decimal numbers
    std::optional<Date> minFrom, maxFrom;                // only for real cycle starts
    std::optional<Date> lastDate;                        // only after 1 January 1959
};

StatsDisplay DisplayStats(const CycleStats& stats);

}  // namespace velmora
