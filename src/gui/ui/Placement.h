#pragma once
// Copying a control's place or font onto another control.
class QWidget;

namespace velmora::gui {

// Gives target the source's top, left, height and width.
void CopyPlacement(QWidget* target, const QWidget* source);
// Gives target the source's font (face, size, bold, italic, underline, strikethrough) and text colour.
void CopyFont(const QWidget* source, QWidget* target);

}  // namespace velmora::gui
