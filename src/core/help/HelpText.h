#pragma once
// The help pages and the word wrapping that draws them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Width of a text in the drawing surface's current font (any unit, the same as width).
using TextWidth = std::function<double(std::string_view)>;

// Breaks text into lines no wider than width where it can: words are runs of characters
// above the blank; a blank or tab between words counts as one blank; a carriage return
// breaks the line; line feeds and other control characters are dropped; a word wider
// than width stands on a line of its own. Trailing blanks are removed from every line.
std::vector<std::string> WrapText(std::string_view text, const TextWidth& measure, double width);

struct HelpTopic {
    std::string entry;  // the topic list's entry
    std::string title;  // the page title, leading blanks included
    std::string body;   // paragraphs separated by CR LF (UTF-8)
};
// The seven topics in list order.
const std::vector<HelpTopic>& HelpTopics();

// The scroll bar of the help surface, which is three times as high as its viewport.
struct HelpScroll {
    int maximum = 0;
    int largeChange = 0;
    int smallChange = 0;
};
HelpScroll HelpScrollRange(double viewportHeight);

}  // namespace velmora
