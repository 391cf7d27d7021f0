#pragma once
// Moving the calendar to a day from a list or a search hit: the selection, the month
// and year selectors, one paint, and the panels told as after a click on the day.
#include "gui/shell/AppState.h"
#include "gui/shell/MainFrame.h"

namespace velmora::gui {

void ShowDate(AppState& state, MainFrame& frame, const Date& date);

}  // namespace velmora::gui
