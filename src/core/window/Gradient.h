#pragma once
// The colour steps of a gradient fill, one colour per line.
#include <string_view>
#include <vector>

namespace velmora {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

enum class GradientDirection { None, Horizontal, Vertical };

// "horizontal", "horz", "h" and "vertical", "vert", "v" exactly; anything else is None.
GradientDirection ParseGradientDirection(std::string_view text);

// The colour of each of n lines: the accumulated step is added before the first line,
// so the first line is one step away from `from` and the last one is exactly `to`.
// Components are rounded half to even.
std::vector<Rgb> GradientColours(int n, Rgb from, Rgb to);

}  // namespace velmora
