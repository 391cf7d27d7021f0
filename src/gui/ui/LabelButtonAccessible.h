#pragma once
// A picture label that works as a button (a click, Enter or Space runs it) is told to
// assistive technologies as a button with a press action, not as an image.
class QLabel;

namespace velmora::gui {

void ExposeAsButton(QLabel* label);

}  // namespace velmora::gui
