/*
 * Turns the diary's records into day-ordered marks and derives cycle lengths, bleeding durations
 * and their statistics. ReadCycleMarks reads and filters the records, ComputeCycleHistory walks
 * the marks from newest to oldest, and LoadCycleHistory chains the two. CycleLengthStdDev and
 * BleedingRuns work on the results.
 */
#include "core/calendar/CycleHistory.h"

#include <algorithm>
#include <cmath>

#include "core/storage/Bytes.h"

namespace velmora {

bool ReadCycleMarks(Storage& storage, std::vector<MarkPoint>& marks) {
    RecordFile* file = storage.diaryr();
    // Without the record file nothing is read and marks keeps what it held.
    if (!file) return false;
    marks.clear();
    marks.reserve(static_cast<std::size_t>(file->count()));
    bool ok = file->scan(1, [&](std::int32_t, const char* rec) {
        // Records whose first byte is '*' are skipped.
        if (rec[0] == '*') return true;
        // A damaged record (a kind beyond 3, a day outside the calendar) never reaches the
        // statistics: one such record would make every figure absurd.
        const std::int32_t kind = GetI32(rec + 43);
        const DayNumber day = GetI32(rec + 1);
        if (kind >= kFirstDay && kind <= kLastDay && IsCalendarDayNumber(day)) marks.push_back({day, kind});
        return true;
    });
    if (!ok) return false;
    // Equal days keep their file order, so the result does not depend on the sort.
    auto byDay = [](const MarkPoint& a, const MarkPoint& b) { return a.day < b.day; };
    if (!std::is_sorted(marks.begin(), marks.end(), byDay)) std::stable_sort(marks.begin(), marks.end(), byDay);
    return true;
}

CycleHistory ComputeCycleHistory(const std::vector<MarkPoint>& marks, int n, const PauseList& pauses) {
    CycleHistory h;
    CycleStats& stats = h.stats;
    // With no first-day mark, lastStart stays the date of the last mark of any kind, or of day 0
    // when there are none.
    stats.lastStart = DayNumberToDate(marks.empty() ? 0 : marks.back().day);
    int cycles = 0;
    long long sum = 0, durationSum = 0;
    std::int32_t longest = 0, shortest = 10000;
    DayNumber longestStart = 0, shortestStart = 0, laterStart = 0, pendingLast = 0;
    int durationCount = 0;
    bool seen = false;
    // Stops once n cycles are counted, so older marks are never read.
    for (std::size_t i = marks.size(); i > 0 && cycles < n; --i) {
        const MarkPoint& m = marks[i - 1];
        if (m.kind == kLastDay) {
            // Walking backward, a last-day mark belongs to the nearest earlier first day; of
            // several, the earliest one seen wins.
            pendingLast = m.day;
        } else if (m.kind == kFirstDay) {
            // The bleeding of the latest first day counts unless a pause holds that day.
            bool counted = laterStart == 0 ? !pauses.Covers(m.day) : false;
            // First days 100 and 128 with a last day at 104 give length 28 and bleeding 5. A pause
            // anywhere from the first day to the day before the next adds to leftOut instead, and
            // that bleeding is not counted.
            if (laterStart != 0 && !pauses.Overlaps(m.day, laterStart - 1)) {
                const std::int32_t length = laterStart - m.day;
                sum += length;
                ++cycles;
                if (length > longest) longest = length, longestStart = m.day;
                if (length < shortest) shortest = length, shortestStart = m.day;
                h.cycles.push_back({m.day, length, pendingLast != 0 ? pendingLast - m.day + 1 : 0});
                counted = true;
            } else if (laterStart != 0) {
                ++h.leftOut;
            }
            laterStart = m.day;
            if (!seen) {
                stats.lastStart = DayNumberToDate(m.day);
                seen = true;
            }
            if (pendingLast != 0) {
                if (counted) {
                    durationSum += pendingLast - m.day + 1;
                    ++durationCount;
                }
                pendingLast = 0;
            }
        }
    }
    if (cycles > 0) {
        // Integer division truncates: lengths summing to 85 over 3 cycles give 28.
        stats.average = static_cast<std::int32_t>(sum / cycles);
        stats.longest = longest;
        stats.shortest = shortest;
        stats.longestStart = longestStart;
        stats.shortestStart = shortestStart;
    } else {
        // The sentinel 10000 for shortest is replaced here, so it never leaves the function.
        stats.average = stats.longest = stats.shortest = 28;
        stats.longestStart = stats.shortestStart = 0;
    }
    // Halves round to the even neighbour.
    stats.duration = durationCount > 0
                         ? static_cast<std::int32_t>(std::nearbyint(static_cast<double>(durationSum) / durationCount))
                         : 5;
    // Cycles were collected newest first; this puts them oldest first.
    std::reverse(h.cycles.begin(), h.cycles.end());
    h.stddev = CycleLengthStdDev(h.cycles);
    return h;
}

bool LoadCycleHistory(Storage& storage, int n, const PauseList& pauses, CycleHistory& history) {
    std::vector<MarkPoint> marks;
    if (!ReadCycleMarks(storage, marks)) return false;
    history = ComputeCycleHistory(marks, n, pauses);
    return true;
}

double CycleLengthStdDev(const std::vector<CountedCycle>& cycles) {
    // Divides by count-1, so fewer than two cycles give 0; lengths 26 and 30 give sqrt(8), about
    // 2.83.
    if (cycles.size() < 2) return 0;
    double mean = 0;
    for (const CountedCycle& c : cycles) mean += c.length;
    mean /= static_cast<double>(cycles.size());
    double squares = 0;
    for (const CountedCycle& c : cycles) squares += (c.length - mean) * (c.length - mean);
    return std::sqrt(squares / static_cast<double>(cycles.size() - 1));
}

std::vector<BleedingRun> BleedingRuns(const std::vector<MarkPoint>& marks) {
    std::vector<BleedingRun> runs;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].kind != kFirstDay) continue;
        BleedingRun run{marks[i].day, marks[i].day};
        DayNumber lastMark = 0, middle = 0;
        // Looks only up to the next first day: the first last-day mark ends the run, else the
        // latest middle-day mark, else the run is its first day alone.
        for (std::size_t j = i + 1; j < marks.size() && marks[j].kind != kFirstDay; ++j) {
            if (marks[j].kind == kLastDay && lastMark == 0) lastMark = marks[j].day;
            if (marks[j].kind == kMiddleDay) middle = marks[j].day;
        }
        run.last = lastMark != 0 ? lastMark : std::max(middle, run.first);
        runs.push_back(run);
    }
    return runs;
}

}  // namespace velmora
