#pragma once
// The pages of the doctor's report share one geometry and one palette.
#include <QColor>

namespace velmora::report {

// The page is drawn in points (1/72 inch): an A4 page is 595 x 842 of them.
inline constexpr double kPageWidth = 595.0, kPageHeight = 842.0, kMargin = 48.0;
inline const QColor kInk(40, 40, 50);
inline const QColor kMuted(110, 110, 125);
inline const QColor kRule(200, 200, 210);
inline const QColor kHeading(150, 40, 100);

}  // namespace velmora::report
