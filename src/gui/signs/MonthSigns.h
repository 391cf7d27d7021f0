#pragma once
// The shown month's body signs, for the grid's marker and tool tip.
#include "gui/frame/AppState.h"

namespace velmora::gui {

// Fills state.monthSigns and state.symptomNames; a signs file that cannot be read shows no
// signs (check names the damage).
void LoadMonthSigns(AppState& state, int month, int year);
// The tool tip lines of a day's signs; empty without signs.
QString DaySignsTip(const AppState& state, int day);

}  // namespace velmora::gui
