#include "core/calendar/CurrentCycle.h"

#include <algorithm>
#include <cmath>

namespace velmora {

std::optional<FertileWindow> FertileWindowOf(DayNumber c, const CycleStats& stats) {
    const std::int32_t a = stats.average > 0 ? stats.average : 28;
    const std::int32_t l = stats.longest, h = stats.shortest;
    FertileWindow w;
    if (h > 19) {
        w.first = c + h - 19;
        w.last = c + l - 11;
        w.ovulation = c + a - 14;
    } else {
        w.first = c + h / 2 - 3;
        w.last = c + std::min(a - 1, l - 11);
        w.ovulation = c + a - 12;
    }
    if (w.first > w.last) return std::nullopt;
    return w;
}

bool ForecastHeld(const PauseList& pauses, DayNumber lastStart, DayNumber today) {
    for (const Pause& p : pauses.items()) {
        if (DateToDayNumber(p.from) > today) continue;
        if (!p.to || DateToDayNumber(*p.to) >= today || DateToDayNumber(*p.to) >= lastStart) return true;
    }
    return false;
}

CurrentCycle ComputeCurrentCycle(const std::vector<MarkPoint>& marks, const CycleStats& stats,
                                 const PauseList& pauses, DayNumber today) {
    CurrentCycle c;
    c.pauseOpen = pauses.Covers(today);
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        if (it->kind == kFirstDay && it->day <= today) {
            c.start = it->day;
            break;
        }
    }
    if (!c.start) return c;
    c.day = today - *c.start + 1;
    if (ForecastHeld(pauses, *c.start, today)) return c;
    const std::int32_t a = stats.average > 0 ? stats.average : 28;
    c.nextStart = *c.start + a;
    c.lateDays = std::max(0, today - *c.nextStart);
    c.fertile = FertileWindowOf(*c.start, stats);
    return c;
}

std::vector<ForecastCycle> ForecastCycles(const CurrentCycle& current, const CycleStats& stats, int count) {
    std::vector<ForecastCycle> out;
    if (!current.nextStart) return out;
    const std::int32_t a = stats.average > 0 ? stats.average : 28;
    const std::int32_t u = std::max(1, stats.duration);
    for (int k = 0; k < count; ++k) {
        ForecastCycle f;
        f.start = *current.nextStart + k * a;
        f.bleedingLast = f.start + u - 1;
        f.fertile = FertileWindowOf(f.start, stats);
        out.push_back(f);
    }
    return out;
}

std::optional<std::pair<DayNumber, DayNumber>> ForecastRange(DayNumber start, double stddev) {
    const auto s = static_cast<DayNumber>(std::lround(stddev));
    if (s < 1) return std::nullopt;
    return std::make_pair(start - s, start + s);
}

}  // namespace velmora
