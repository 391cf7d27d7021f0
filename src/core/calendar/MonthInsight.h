#pragma once
// What pauses and the spread of the cycles add to one painted month: paused days, no
// forecast while a pause holds it, and the likely range of a forecast first day.
#include <array>
#include <string>

#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"
#include "core/calendar/Pauses.h"

namespace velmora {

// Paused days of the month, indexed by day of month (1..31).
using PausedDays = std::array<bool, 33>;
PausedDays PausedDaysOf(const PauseList& pauses, int month, int year);

// After PrognosMenses: clears every forecast flag when the forecast is held and the
// flags of paused days otherwise. Without pauses nothing changes.
void ApplyPauses(MonthMarks& marks, const PauseList& pauses, const CycleStats& stats, int month, int year,
                 const Date& today);

// Appends to the status texts: " Pause (Pregnancy) " on paused days, and on forecast
// menstruation days " Likely first day 20-Jun-2026 to 24-Jun-2026 " when cycles vary.
void AppendInsightStatus(MonthMarks& marks, const PauseList& pauses, const CycleStats& stats, double stddev, int month,
                         int year);

}  // namespace velmora
