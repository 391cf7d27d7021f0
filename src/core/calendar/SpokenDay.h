#pragma once
// What a screen reader says for a day of the month grid: the date in words, then what
// the grid shows on it, in the order a person reads the cell.
#include <string>

#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"

namespace velmora {

// "Tuesday 3 March 2026, first day of menstruation, fertile". Only what the display
// switches let the grid show is said.
std::string SpokenDayName(const Date& date, const DayMarks& day, bool isToday, bool paused,
                          const DisplaySwitches& switches);

// "Sunday" .. "Saturday" for Weekday's 1 .. 7.
const char* WeekdayName(int weekday);

}  // namespace velmora
