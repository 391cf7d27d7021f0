#pragma once
// A frame in the highlight colour while a text box or list has the keyboard focus: the
// style's own focus cue is faint on a coloured box and absent on an empty list.
class QWidget;

namespace velmora::gui {

void ShowFocusFrame(QWidget* widget);

}  // namespace velmora::gui
