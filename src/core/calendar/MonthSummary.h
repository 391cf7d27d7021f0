#pragma once
// A month as the printed report shows it: each day's marks, forecast and pause.
#include <array>
#include <functional>
#include <vector>

#include "core/calendar/CycleInsight.h"
#include "core/calendar/Marks.h"
#include "core/storage/Storage.h"

namespace velmora {

struct DaySummary {
    int kind = 0;  // MarkKind
    bool intercourse = false, future = false, fertile = false, ovulation = false, paused = false;
    bool operator==(const DaySummary&) const = default;
};

struct MonthSummary {
    int year = 0, month = 0;
    std::array<DaySummary, 32> days{};  // by day of month, 1..31
};

// Changes a month's forecast after the calendar's own rules (a forecast from the body's
// signs, which this layer does not know).
using MonthForecastAdjust = std::function<void(MonthMarks& marks, const CycleStats& stats, int month, int year)>;

// The count months that end with today's month, oldest first, with the forecast as
// the calendar paints it on today; false when diaryr.db cannot be read.
bool LoadMonthSummaries(Storage& storage, const CycleInsight& insight, int count, std::vector<MonthSummary>& out,
                        const MonthForecastAdjust& adjust = {});

}  // namespace velmora
