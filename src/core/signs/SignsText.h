#pragma once
// A day's signs in words for the month grid's tool tip: one line per kind noted.
#include <string>

#include "core/signs/BodySigns.h"
#include "core/signs/SymptomNames.h"

namespace velmora {

// UTF-8 lines joined by "\n"; empty for a day without signs.
std::string SignsSummary(const DaySigns& signs, const SymptomNames& names, bool fahrenheit = false);

}  // namespace velmora
