#pragma once
// Everything the cycle views, exports and the report read, gathered once: the marks,
// the pauses, the counted cycles with their statistics, and today's cycle.
#include <vector>

#include "core/calendar/CurrentCycle.h"
#include "core/calendar/CycleHistory.h"
#include "core/calendar/Pauses.h"

namespace velmora {

struct CycleInsight {
    std::vector<MarkPoint> marks;
    PauseList pauses;
    CycleHistory history;
    CurrentCycle current;
    Date today;
};

// Over the n most recent counted cycles; false when diaryr.db cannot be read.
bool LoadCycleInsight(Storage& storage, int n, PauseList pauses, const Date& today, CycleInsight& out);
// The same from marks already read.
CycleInsight MakeCycleInsight(std::vector<MarkPoint> marks, int n, PauseList pauses, const Date& today);

}  // namespace velmora
