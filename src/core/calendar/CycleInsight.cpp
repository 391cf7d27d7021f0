/*
 * Keeps the marks and pauses, computes the counted-cycle history from them, then today's cycle;
 * loading reads the marks first and leaves out untouched when that fails.
 */
#include "core/calendar/CycleInsight.h"

namespace velmora {

CycleInsight MakeCycleInsight(std::vector<MarkPoint> marks, int n, PauseList pauses, const Date& today) {
    CycleInsight in;
    in.marks = std::move(marks);
    in.pauses = std::move(pauses);
    in.today = today;
    in.history = ComputeCycleHistory(in.marks, n, in.pauses);
    // Runs after the history because it reads the history's statistics.
    in.current = ComputeCurrentCycle(in.marks, in.history.stats, in.pauses, DateToDayNumber(today));
    return in;
}

bool LoadCycleInsight(Storage& storage, int n, PauseList pauses, const Date& today, CycleInsight& out) {
    std::vector<MarkPoint> marks;
    if (!ReadCycleMarks(storage, marks)) return false;
    out = MakeCycleInsight(std::move(marks), n, std::move(pauses), today);
    return true;
}

}  // namespace velmora
