#pragma once
// What the month painter draws in a day's cell, and where, in twips.
#include <string>
#include <vector>

#include "core/calendar/CycleStats.h"
#include "core/calendar/GridGeometry.h"
#include "core/calendar/Marks.h"
#include "core/window/Gradient.h"

namespace velmora {

enum class CellShapeKind { Box, LargeOval, SmallOval, Heart };

struct CellShape {
    CellShapeKind kind;
    Rgb outline;
    Rgb fill;
    bool filled = false;
    bool operator==(const CellShape&) const = default;
};

// The shapes of one day in drawing order (later ones cover earlier ones); the day
// number is drawn on top of them all.
std::vector<CellShape> DayShapes(const DayMarks& day, bool selected, bool today, const DisplaySwitches& sw);

// End colour of the background gradient for the shown month.
Rgb SeasonColour(int month);

struct TwipRect {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TwipRect&) const = default;
};

// The cell itself (W x H from its origin).
TwipRect CellRect(const GridGeometry& g, int cell);
// The selected and today boxes: 30 twips outside the cell on every side.
TwipRect CellBoxRect(const GridGeometry& g, int cell);
// Bounding box of the large (wide) or small (tall, 35 twips right of centre) oval.
TwipRect CellOvalRect(const GridGeometry& g, int cell, bool small);
// Top of the weekday header row.
inline int HeaderTop(const GridGeometry& g) { return g.top() - g.cellHeight - GridGeometry::kGap; }
// Right end of the line under the weekday header.
inline int GridRight(const GridGeometry& g) {
    return GridGeometry::kLeft + 7 * (g.cellWidth + GridGeometry::kGap) - GridGeometry::kGap;
}

// The day number as painted: one leading space (" 7").
std::string DayNumberText(int day);

}  // namespace velmora
