/*
 * Reads a gradient direction from a word, and computes one colour per line by adding a fractional
 * step per channel, rounding to even and clamping to 0..255.
 */
#include "core/window/Gradient.h"

#include <cmath>

namespace velmora {

GradientDirection ParseGradientDirection(std::string_view text) {
    if (text == "horizontal" || text == "horz" || text == "h") return GradientDirection::Horizontal;
    if (text == "vertical" || text == "vert" || text == "v") return GradientDirection::Vertical;
    return GradientDirection::None;
}

namespace {
int Channel(int start, double accumulated) {
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    double v = std::nearbyint(start + accumulated);
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return static_cast<int>(v);
}
}  // namespace

std::vector<Rgb> GradientColours(int n, Rgb from, Rgb to) {
    std::vector<Rgb> out;
    // Zero or negative n gives no colours and avoids a division by zero.
    if (n <= 0) return out;
    out.reserve(static_cast<std::size_t>(n));
    const double dr = static_cast<double>(to.r - from.r) / n;
    const double dg = static_cast<double>(to.g - from.g) / n;
    const double db = static_cast<double>(to.b - from.b) / n;
    double ar = 0, ag = 0, ab = 0;
    for (int i = 0; i < n; ++i) {
        ar += dr;
        ag += dg;
        ab += db;
        out.push_back({Channel(from.r, ar), Channel(from.g, ag), Channel(from.b, ab)});
    }
    return out;
}

}  // namespace velmora
