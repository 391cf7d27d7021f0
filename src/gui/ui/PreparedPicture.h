#pragma once
// The built-in pictures the start shows, kept as raw pixels in the program (made at build
// time by resources/tools/PreparePicture.cpp, which describes the layout): shown without
// decoding or image plugins.
#include <QImage>
#include <QString>

namespace velmora::gui {

// The prepared copy of the built-in picture `name` (as "back.jpg"), or a null image when
// there is none. The image reads the program's own memory until it is changed.
QImage PreparedPicture(const QString& name);

// The picture held by size bytes in the prepared layout, reading them in place when they
// are aligned for 32-bit pixels (they must then outlive the image); null when they are
// not that layout.
QImage PreparedPictureFromBytes(const uchar* data, qint64 size);

}  // namespace velmora::gui
