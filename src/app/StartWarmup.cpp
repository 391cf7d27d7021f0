#include "app/StartWarmup.h"

#include <fontconfig/fontconfig.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace velmora::app {

namespace {

void LoadImagePlugins() {
    // A format no plugin claims makes the reader try each plugin in turn before its own
    // handler: all of them are loaded here, as the first picture would load them.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.canRead();
}

}  // namespace

StartWarmup::StartWarmup(Part part) {
    switch (part) {
        case Part::Fonts:
            thread_ = std::thread([] { FcInit(); });
            break;
        case Part::ImagePlugins:
            thread_ = std::thread(LoadImagePlugins);
            break;
    }
}

StartWarmup::~StartWarmup() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace velmora::app
