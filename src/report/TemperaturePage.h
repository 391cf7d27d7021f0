#pragma once
// The report's page of temperature curves: the last cycles with measurements, each with
// its chart and its reading in words, and the plain statement of what the reading is.
#include <vector>

#include "core/signs/CycleSigns.h"

class QPainter;

namespace velmora::report {

// At most this many cycles share the page, the newest last.
inline constexpr int kReportTemperatureCycles = 2;

// Paints the page on p, which draws in points of an A4 page (595 x 842) with fonts shrunk
// by fontScale to the device; the caller adds the footer.
void PaintTemperaturePage(QPainter& p, const std::vector<CycleSigns>& cycles, double fontScale);

}  // namespace velmora::report
