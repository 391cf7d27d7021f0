/*
 * Works out today's cycle and the cycles forecast after it from first-day marks, cycle statistics
 * and pauses. ComputeCurrentCycle finds the cycle, then ForecastCycles repeats the average length
 * from its nextStart. Each shown day passes ForecastShown, which asks ForecastHeld twice, and each
 * fertile window from FertileWindowOf is trimmed by ShownWindow.
 */
#include "core/calendar/CurrentCycle.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// Start 100 with shortest 26, longest 30 and average 28 takes the first branch: days 107 to 119,
// ovulation 114. A shortest cycle of 19 or less uses the second rule.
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
        // Pauses beginning after today are ignored; one still open, reaching today, or ending on
        // or after lastStart holds the forecast.
        if (DateToDayNumber(p.from) > today) continue;
        if (!p.to || DateToDayNumber(*p.to) >= today || DateToDayNumber(*p.to) >= lastStart) return true;
    }
    return false;
}

bool ForecastShown(const PauseList& pauses, DayNumber lastStart, DayNumber today, DayNumber day) {
    // A pause that began on or before day and still held it, or ended after lastStart.
    return !ForecastHeld(pauses, lastStart, today) && !ForecastHeld(pauses, lastStart, day);
}

namespace {
// The fertile window cut to the days the forecast shows; none when nothing of it is left.
std::optional<FertileWindow> ShownWindow(std::optional<FertileWindow> w, const PauseList& pauses, DayNumber start,
                                         DayNumber today) {
    // Both ends move inward to shown days; a hidden ovulation day becomes 0 while the window
    // itself stays.
    if (!w || pauses.empty()) return w;
    auto shown = [&](DayNumber d) { return ForecastShown(pauses, start, today, d); };
    while (w->first <= w->last && !shown(w->first)) ++w->first;
    while (w->first <= w->last && !shown(w->last)) --w->last;
    if (w->first > w->last) return std::nullopt;
    if (!shown(w->ovulation)) w->ovulation = 0;
    return w;
}
}  // namespace

CurrentCycle ComputeCurrentCycle(const std::vector<MarkPoint>& marks, const CycleStats& stats, const PauseList& pauses,
                                 DayNumber today) {
    CurrentCycle c;
    c.pauseOpen = pauses.Covers(today);
    // Walking from the end finds the latest first day only when marks are in day order, as
    // ReadCycleMarks returns them.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        if (it->kind == kFirstDay && it->day <= today) {
            c.start = it->day;
            break;
        }
    }
    if (!c.start) return c;
    c.day = today - *c.start + 1;
    // While held, only start and day are filled; the empty nextStart makes ForecastCycles and
    // CycleAlertText give nothing.
    if (ForecastHeld(pauses, *c.start, today)) return c;
    const std::int32_t a = stats.average > 0 ? stats.average : 28;
    c.fertile = ShownWindow(FertileWindowOf(*c.start, stats), pauses, *c.start, today);
    if (!ForecastShown(pauses, *c.start, today, *c.start + a)) return c;
    c.nextStart = *c.start + a;
    // Start 100 and average 28 give nextStart 128; today 131 gives 3 late days, any day up to 128
    // gives 0.
    c.lateDays = std::max(0, today - *c.nextStart);
    return c;
}

std::vector<ForecastCycle> ForecastCycles(const CurrentCycle& current, const CycleStats& stats, const PauseList& pauses,
                                          int count) {
    std::vector<ForecastCycle> out;
    if (!current.nextStart || !current.start) return out;
    const DayNumber today = *current.start + current.day - 1;
    auto shown = [&](DayNumber d) { return ForecastShown(pauses, *current.start, today, d); };
    const std::int32_t a = stats.average > 0 ? stats.average : 28;
    const std::int32_t u = std::max(1, stats.duration);
    for (int k = 0; k < count; ++k) {
        ForecastCycle f;
        f.start = *current.nextStart + k * a;
        if (!shown(f.start)) break;
        f.bleedingLast = f.start + u - 1;
        while (!shown(f.bleedingLast)) --f.bleedingLast;
        f.fertile = ShownWindow(FertileWindowOf(f.start, stats), pauses, *current.start, today);
        out.push_back(f);
    }
    return out;
}

std::optional<std::pair<DayNumber, DayNumber>> ForecastRange(DayNumber start, double stddev) {
    // Stddev 2.4 gives start-2 to start+2; anything under 0.5 rounds to 0 and gives none.
    const auto s = static_cast<DayNumber>(std::lround(stddev));
    if (s < 1) return std::nullopt;
    return std::make_pair(start - s, start + s);
}

}  // namespace velmora
