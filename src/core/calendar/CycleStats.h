#pragma once
// Cycle statistics from all marks, and the forecast of one month.
#include <cstdint>

#include "core/calendar/Marks.h"
#include "core/settings/DisplaySwitches.h"
#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

struct CycleStats {
    std::int32_t average = 0;
    std::int32_t longest = 0;
    DayNumber longestStart = 0;
    std::int32_t shortest = 0;
    DayNumber shortestStart = 0;
    std::int32_t duration = 0;
    Date lastStart{1959, 1, 1};
};

// Fills stats from diaryr.db over the n most recent cycles; false (stats unchanged)
// when the file cannot be opened.
bool ComputeCycleStats(Storage& storage, int n, CycleStats& stats);

// Sets the forecast flags of marks for (month, year) seen from the selected date.
// The stats' average may be replaced by 28 when it is 0, as the forecast stores it.
void PrognosMenses(MonthMarks& marks, CycleStats& stats, int month, int year, const Date& selected);

// Fills the status text of every day of the loaded month.
void ComputeStatusTexts(MonthMarks& marks, int month, int year, const Date& today, const DisplaySwitches& sw);
std::string DayStatusText(const DayMarks& day, bool isToday, const DisplaySwitches& sw);

}  // namespace velmora
