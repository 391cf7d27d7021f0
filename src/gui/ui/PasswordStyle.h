#pragma once
class QLineEdit;

namespace velmora::gui {

// Masks the box's text with "*".
void MaskWithStars(QLineEdit* edit);

}  // namespace velmora::gui
