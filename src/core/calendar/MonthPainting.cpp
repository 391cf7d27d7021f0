/*
 * Turns a day's marks and the display switches into the list of shapes for its cell, and gives the
 * rectangles those shapes use: the cell, a box around it, and ovals centred in it. Shapes are
 * pushed in a fixed order: the selection box, today's box, the bleeding mark, the forecast and
 * fertility ovals, then the heart. Each switch gates the same marks that DayStatusText reads.
 */
#include "core/calendar/MonthPainting.h"

namespace velmora {

namespace {
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kLightCyan{192, 255, 255};
constexpr Rgb kPink{255, 192, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 128, 0};
}  // namespace

std::vector<CellShape> DayShapes(const DayMarks& day, bool selected, bool today, const DisplaySwitches& sw) {
    std::vector<CellShape> shapes;
    if (selected) shapes.push_back({CellShapeKind::Box, kBlue, kLightCyan, true});
    // When today is also selected, its box keeps the blue outline, and the fill is pink either
    // way.
    if (today) shapes.push_back({CellShapeKind::Box, selected ? kBlue : kPink, kPink, true});
    if (sw.menses) {
        switch (day.kind) {
            case kFirstDay:
                // Each bleeding kind gets a red outline with its own fill, and any other kind adds
                // nothing.
                shapes.push_back({CellShapeKind::LargeOval, kRed, {255, 224, 192}, true});
                break;
            case kMiddleDay:
                shapes.push_back({CellShapeKind::LargeOval, kRed, {255, 128, 0}, true});
                break;
            case kLastDay:
                shapes.push_back({CellShapeKind::LargeOval, kRed, {255, 192, 192}, true});
                break;
            default:
                break;
        }
    }
    // The forecast, fertile and ovulation shapes carry no fill colour and a false flag, unlike the
    // marked days above.
    if (sw.prognos && day.future) shapes.push_back({CellShapeKind::LargeOval, kRed, {}, false});
    if (sw.ovulation && day.fertile) shapes.push_back({CellShapeKind::SmallOval, kGreen, {}, false});
    if (sw.ovulation && day.ovulation) shapes.push_back({CellShapeKind::SmallOval, kBlue, {}, false});
    // The heart appears for any non-space intercourse text.
    if (sw.life && !TrimSpaces(day.intercourse).empty()) shapes.push_back({CellShapeKind::Heart, {}, {}, false});
    return shapes;
}

// Months are grouped in threes starting from December; 9 to 11 and any other number take the
// default colour.
Rgb SeasonColour(int month) {
    switch (month) {
        case 12:
        case 1:
        case 2:
            return {230, 255, 255};
        case 3:
        case 4:
        case 5:
            return {240, 255, 225};
        case 6:
        case 7:
        case 8:
            return {255, 240, 240};
        default:
            return {255, 255, 240};
    }
}

TwipRect CellRect(const GridGeometry& g, int cell) {
    return {static_cast<double>(g.cellX(cell)), static_cast<double>(g.cellY(cell)), static_cast<double>(g.cellWidth),
            static_cast<double>(g.cellHeight)};
}

TwipRect CellBoxRect(const GridGeometry& g, int cell) {
    // The box reaches 30 twips past each side of the cell.
    return {g.cellX(cell) - 30.0, g.cellY(cell) - 30.0, g.cellWidth + 60.0, g.cellHeight + 60.0};
}

TwipRect CellOvalRect(const GridGeometry& g, int cell, bool small) {
    double cx = g.cellX(cell) + g.cellWidth / 2.0;
    const double cy = g.cellY(cell) + g.cellHeight / 2.0;
    double rx, ry;
    if (small) {
        // Small ovals sit 35 twips right of centre and are taller than wide: H = 400 gives ry =
        // 260 and rx = 208.
        cx += 35;
        ry = 0.65 * g.cellHeight;
        rx = ry / 1.25;
    } else {
        // Large ovals are wider than tall: H = 400 gives rx = 280 and ry = 210.
        rx = 0.7 * g.cellHeight;
        ry = 0.75 * rx;
    }
    return {cx - rx, cy - ry, 2 * rx, 2 * ry};
}

std::string DayNumberText(int day) { return " " + std::to_string(day); }

}  // namespace velmora
