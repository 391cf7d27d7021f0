/*
 * Builds the diary frame caption, narrowing the blanks around the date until the measured text
 * fits the width.
 */
#include "core/diary/DiaryCaption.h"

namespace velmora {

namespace {
constexpr int kSpread = 25;
}  // namespace

std::string DiaryFrameCaption(std::string_view longDate, const TextWidth& measure, double width) {
    // Counting down from 25 returns the widest spacing that fits.
    for (int n = kSpread; n >= 1; --n) {
        const std::string blanks(static_cast<std::size_t>(n), ' ');
        std::string caption = "Plan " + blanks + std::string(longDate) + blanks + "Diary";
        if (measure(caption) <= width) return caption;
    }
    return std::string(longDate);
}

}  // namespace velmora
