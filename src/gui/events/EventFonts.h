#pragma once
// An event's special font and colour as the record keeps them and as Qt shows them, and
// the fonts the month's events give to their days' numbers in the grid.
#include <QColor>
#include <QFont>
#include <array>
#include <cstdint>

#include "core/events/Events.h"
#include "gui/frame/AppState.h"

namespace velmora::gui {

// Event font colours are stored as the platform's colour number: red in the low byte.
QColor ColourOfNumber(std::int32_t number);
std::int32_t NumberOfColour(const QColor& colour);
// The font object of an event as a QFont, and back.
QFont QFontOf(const EventFont& font);
EventFont EventFontOf(const QFont& font);

// The special fonts of the month's items, by day of month; a later item overwrites an
// earlier one of the same day.
void FillDayFonts(const EventList& monthEvents, std::array<DayFont, 33>& dayFonts);

}  // namespace velmora::gui
