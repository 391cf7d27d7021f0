#pragma once
// The built-in pictures the start shows, kept as raw pixels in the program (made at build
// time by resources/tools/PreparePicture.cpp): shown without decoding or image plugins.
#include <QImage>
#include <QString>

namespace velmora::gui {

// The prepared copy of the built-in picture `name` (as "back.jpg"), or a null image when
// there is none. The image reads the program's own memory until it is changed.
QImage PreparedPicture(const QString& name);

}  // namespace velmora::gui
