/*
 * Sizes the cells from the picture's twips, a ninth of the width and an eleventh of the height,
 * with integer division. CellAt reverses cellX and cellY.
 */
#include "core/calendar/GridGeometry.h"

#include <cmath>

namespace velmora {

GridGeometry GridGeometry::ForPicture(double widthTwips, double heightTwips) {
    GridGeometry g;
    g.cellWidth = static_cast<int>(std::nearbyint(widthTwips)) / 9;
    g.cellHeight = static_cast<int>(std::nearbyint(heightTwips)) / 11;
    return g;
}

int GridGeometry::CellAt(double x, double y) const {
    const double dx = x - kLeft, dy = y - top();
    if (dx < 0 || dy < 0) return -1;
    // A gap counts with the cell before it: H = 400 and dy = 900 give row 900 / 475 = 1.
    const long row = std::lround(std::nearbyint(dy)) / (cellHeight + kGap);
    if (row > 5 || row < 0) return -1;
    const long col = std::lround(std::nearbyint(dx)) / (cellWidth + kGap);
    if (col > 6) return -1;
    return static_cast<int>(row * 7 + col);
}

int FirstColumnOffset(int month, int year) { return Weekday(Date{year, month, 1}) - 1; }

}  // namespace velmora
