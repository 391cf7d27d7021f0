#pragma once
// The reading's view of the body signs file: each day's temperature and mucus category,
// the cycles with temperatures for the chart, and the forecast they give.
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/CycleInsight.h"
#include "core/signs/BodySigns.h"
#include "core/signs/CycleSigns.h"

namespace velmora {

ReadingDay ReadingDayOf(DayNumber day, const DaySigns& signs);

// Every recorded day up to until with a temperature or a mucus observation, in day order;
// false (with the reason in error) when the signs cannot be read. A folder without signs
// has none.
bool LoadReadingDays(Storage& storage, DayNumber until, std::vector<ReadingDay>& out, std::string* error = nullptr);

// The cycles up to today's that hold a temperature, oldest first, as the chart draws them.
bool LoadTemperatureCycles(Storage& storage, const CycleInsight& insight, std::vector<CycleSigns>& out,
                           std::string* error = nullptr);

struct SignsForecast {
    std::optional<LearnedForecast> learned;  // today's cycle has a confirmed shift
    bool recordsTemperature = false;         // any temperature at all: the source is told
};
// The forecast of insight's current cycle from the signs; false when they cannot be read.
bool LoadSignsForecast(Storage& storage, const CycleInsight& insight, SignsForecast& out, std::string* error = nullptr);
// The same, and insight's next start moved to the learned one when there is one.
bool ApplySignsForecast(Storage& storage, CycleInsight& insight, SignsForecast& out, std::string* error = nullptr);

}  // namespace velmora
