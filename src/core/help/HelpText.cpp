/*
 * Breaks help text into lines for drawing, measuring each candidate line with the caller's font,
 * and sizes the help scroll bar.
 */
#include "core/help/HelpText.h"

#include <cmath>

namespace velmora {

std::vector<std::string> WrapText(std::string_view text, const TextWidth& measure, double width) {
    std::vector<std::string> lines;
    auto code = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Text without a CR that already fits in width stays a single line.
    if (text.find('\r') == std::string_view::npos && measure(text) <= width) {
        lines.emplace_back(text);
    } else {
        lines.emplace_back();
        double current = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            // Bytes above 32 make up a word, so the bytes of a UTF-8 character, all 128 or more,
            // never split a word.
            size_t start = pos;
            while (pos < text.size() && code(pos) > 32) ++pos;
            std::string_view word = text.substr(start, pos - start);
            // The width is measured on the whole line rather than summed word by word.
            if (current + measure(word) > width) lines.emplace_back();
            lines.back() += word;
            current = measure(lines.back());
            for (; pos < text.size() && code(pos) <= 32; ++pos) {
                char c = text[pos];
                if (c == ' ' || c == '\t') {
                    lines.back() += ' ';
                    current = measure(lines.back());
                } else if (c == '\r') {
                    lines.emplace_back();
                    current = 0;
                }
            }
        }
    }
    for (std::string& line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    return lines;
}

// The maximum is twice the viewport height: a height of 300.5 gives 601, a large change of 60 and
// a small change of 6.
HelpScroll HelpScrollRange(double viewportHeight) {
    HelpScroll s;
    // std::nearbyint rounds halves to the even number.
    s.maximum = static_cast<int>(std::nearbyint(std::fabs(3 * viewportHeight - viewportHeight)));
    s.largeChange = static_cast<int>(std::nearbyint(s.maximum / 10.0));
    s.smallChange = static_cast<int>(std::nearbyint(s.maximum / 100.0));
    return s;
}

}  // namespace velmora
