#pragma once
// One cycle as the temperature chart draws it: its days' signs, its reading, and the
// menstruation and intercourse days along the bottom.
#include <vector>

#include "core/signs/CycleReadings.h"
#include "core/storage/Storage.h"

namespace velmora {

struct CycleSigns {
    CycleSpan span;
    int length = 0;                // cycle days drawn, day 1 being span.start
    std::vector<ReadingDay> days;  // in day order, paused days flagged
    Reading reading;
    std::vector<DayNumber> bleeding, intercourse;
    DayNumber dayOf(int cycleDay) const { return span.start + cycleDay - 1; }
};

// A short current cycle is drawn over four weeks; no cycle over more than this.
inline constexpr int kChartLeastDays = 28, kChartMostDays = 99;

// The cycle span out of all recorded days; intercourse days of any dates.
CycleSigns MakeCycleSigns(const CycleSpan& span, const std::vector<ReadingDay>& all, const PauseList& pauses,
                          const std::vector<MarkPoint>& marks, const std::vector<DayNumber>& intercourse,
                          DayNumber today);

// The days from..to with an intercourse text in diaryr.db; false when it cannot be read.
bool ReadIntercourseDays(Storage& storage, DayNumber from, DayNumber to, std::vector<DayNumber>& out);

}  // namespace velmora
