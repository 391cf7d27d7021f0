#pragma once
// Keyboard equivalents of what only the mouse did: Enter (and Space, for a picture that
// acts as a button) does what a click or a double-click does.
#include <functional>

class QWidget;

namespace velmora::gui {

// From now on Enter or Return in w runs action; with space, the space bar does as well.
void ActivateOnEnter(QWidget* w, std::function<void()> action, bool space = false);

}  // namespace velmora::gui
