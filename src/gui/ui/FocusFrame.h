#pragma once
// A frame in the highlight colour while a text box or list has the keyboard focus: the
// style's own focus cue is faint on a coloured box and absent on an empty list.
class QAbstractScrollArea;
class QWidget;

namespace velmora::gui {

void ShowFocusFrame(QWidget* widget);

// The handle of a list's scroll bar in a colour that stands out from its groove: in the
// light default colours the groove looked like the handle, and the bar upside down.
void ShowScrollHandle(QAbstractScrollArea* area);

}  // namespace velmora::gui
