#pragma once
// The caption of the diary frame: "Plan" over the left box, the selected date in the middle
// and "Diary" over the right box.
#include <string>
#include <string_view>

#include "core/help/HelpText.h"

namespace velmora {

// "Plan " + n blanks + longDate + n blanks + "Diary" with n = 25, or the largest n that fits
// width (measured by measure, in its units); the date alone when not even one blank fits.
std::string DiaryFrameCaption(std::string_view longDate, const TextWidth& measure, double width);

}  // namespace velmora
