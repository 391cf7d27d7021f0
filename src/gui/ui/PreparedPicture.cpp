#include "gui/ui/PreparedPicture.h"

#include <QResource>
#include <cstdint>
#include <cstring>

// Static library: the registration is pulled in by name, or the linker drops it.
static void InitPreparedPictures() { Q_INIT_RESOURCE(velmora_prepared); }

namespace velmora::gui {

QImage PreparedPicture(const QString& name) {
    static const bool once = (InitPreparedPictures(), true);
    (void)once;
    const QResource resource(QStringLiteral(":/velmora/prepared/") + name + QStringLiteral(".px"));
    // Only uncompressed data can be read in place.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return {};
    return PreparedPictureFromBytes(resource.data(), resource.size());
}

QImage PreparedPictureFromBytes(const uchar* data, qint64 size) {
    constexpr qint64 kHeader = 16;
    if (!data || size < kHeader || std::memcmp(data, "VMPX", 4) != 0) return {};
    std::uint32_t header[3];
    std::memcpy(header, data + 4, sizeof header);
    const auto [width, height, format] = header;
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return {};
    if (size - kHeader != qint64(width) * height * 4) return {};
    const QImage inPlace(data + kHeader, int(width), int(height), int(width) * 4, QImage::Format(format));
    // Pixels are read as 32-bit words: a copy when the data is not aligned to them.
    return reinterpret_cast<std::uintptr_t>(data + kHeader) % 4 == 0 ? inPlace : inPlace.copy();
}

}  // namespace velmora::gui
