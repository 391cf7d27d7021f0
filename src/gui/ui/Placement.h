#pragma once
// Copying a control's place or font onto another control.
class QColor;
class QFont;
class QWidget;

namespace velmora::gui {

// Gives target the source's top, left, height and width.
void CopyPlacement(QWidget* target, const QWidget* source);
// Gives target the source's font (face, size, bold, italic, underline, strikethrough) and text colour.
void CopyFont(const QWidget* source, QWidget* target);
// The same from a font and a text colour.
void CopyFont(const QFont& font, const QColor& colour, QWidget* target);
// The font the diary, plan and note boxes start with: their fonts are not kept between runs.
QFont TextBoxFont();

}  // namespace velmora::gui
