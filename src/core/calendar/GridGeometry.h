#pragma once
// Geometry of the month grid in twips and the hit test of a point.
#include "core/storage/DayNumber.h"

namespace velmora {

struct GridGeometry {
    int cellWidth = 0;   // W
    int cellHeight = 0;  // H
    static constexpr int kGap = 75;
    static constexpr int kLeft = 150;
    int top() const { return cellHeight + 360; }

    static GridGeometry ForPicture(double widthTwips, double heightTwips);

    int cellX(int cell) const { return kLeft + (cell % 7) * (cellWidth + kGap); }
    int cellY(int cell) const { return top() + (cell / 7) * (cellHeight + kGap); }
    // Cell 0..41 under the point, or -1.
    int CellAt(double x, double y) const;
};

// Weekday of the 1st with Sunday = 0, i.e. the grid's first-column offset.
int FirstColumnOffset(int month, int year);
// Day of month shown in a cell (may be outside 1..days).
inline int CellToDay(int cell, int offset) { return cell - offset + 1; }

}  // namespace velmora
