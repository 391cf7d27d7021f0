#include "core/calendar/StatsDisplay.h"

namespace velmora {

StatsDisplay DisplayStats(const CycleStats& s) {
    StatsDisplay d;
    d.period = std::to_string(s.average);
    d.minPeriod = std::to_string(s.shortest);
    d.maxPeriod = std::to_string(s.longest);
    d.duration = std::to_string(s.duration);
    // Day numbers up to 1000 are the "no cycle" fallbacks, not dates anyone marked.
    if (s.longestStart > 1000) d.maxFrom = DayNumberToDate(s.longestStart);
    if (s.shortestStart > 1000) d.minFrom = DayNumberToDate(s.shortestStart);
    if (s.lastStart > Date{1959, 1, 1}) d.lastDate = s.lastStart;
    return d;
}

}  // namespace velmora
