#pragma once
// The cycles behind the statistics: the marks in day order, the cycles that count (with
// pauses left out), their bleeding days and the spread of their lengths.
#include <cstdint>
#include <vector>

#include "core/calendar/CycleStats.h"
#include "core/calendar/Pauses.h"
#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

struct MarkPoint {
    DayNumber day = 0;
    std::int32_t kind = 0;
    bool operator==(const MarkPoint&) const = default;
};

// Every live mark of kind 1 to 3 on a calendar day, in day order (equal days keep their file order);
// false when diaryr.db cannot be read.
bool ReadCycleMarks(Storage& storage, std::vector<MarkPoint>& marks);

// A cycle that counts: from one first day to the next.
struct CountedCycle {
    DayNumber start = 0;
    std::int32_t length = 0;
    std::int32_t bleeding = 0;  // first day through the last-day mark; 0 without one
    bool operator==(const CountedCycle&) const = default;
};

struct CycleHistory {
    CycleStats stats;
    std::vector<CountedCycle> cycles;  // oldest first
    int leftOut = 0;                   // cycles passed over because a pause overlaps them
    double stddev = 0;                 // of the counted lengths; 0 below two cycles
};

// The statistics over the n most recent counted cycles. A cycle whose days overlap a
// pause is passed over, its bleeding as well, and does not count towards n; without
// pauses this is exactly ComputeCycleStats.
CycleHistory ComputeCycleHistory(const std::vector<MarkPoint>& marks, int n, const PauseList& pauses);
// From diaryr.db; false (history untouched) when it cannot be read.
bool LoadCycleHistory(Storage& storage, int n, const PauseList& pauses, CycleHistory& history);

// Sample standard deviation (n - 1) of the cycle lengths; 0 below two cycles.
double CycleLengthStdDev(const std::vector<CountedCycle>& cycles);

// A menstruation as marked: a first day through the earliest last-day mark after it (or,
// without one, the latest middle-day mark) before the next first day.
struct BleedingRun {
    DayNumber first = 0;
    DayNumber last = 0;
    bool operator==(const BleedingRun&) const = default;
};
std::vector<BleedingRun> BleedingRuns(const std::vector<MarkPoint>& marks);

}  // namespace velmora
