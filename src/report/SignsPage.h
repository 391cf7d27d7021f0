#pragma once
// The report's page of body signs: flow and pain by cycle day of the last cycles as heat
// strips, and the pains and symptoms counted per cycle phase.
#include <QRectF>
#include <vector>

#include "core/signs/SymptomPhases.h"

class QPainter;

namespace velmora::report {

// Draws into area (points); fontScale turns page points into the device's font size.
void PaintSignsPage(QPainter& p, const QRectF& area, const std::vector<SignCycle>& cycles, const SymptomNames& names,
                    double fontScale);

}  // namespace velmora::report
