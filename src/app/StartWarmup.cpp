#include "app/StartWarmup.h"

#include <fontconfig/fontconfig.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace velmora::app {

StartWarmup::~StartWarmup() {
    if (fonts_.joinable()) fonts_.join();
    if (images_.joinable()) images_.join();
}

void StartWarmup::beforeApplication() {
    fonts_ = std::thread([] { FcInit(); });
}

void StartWarmup::afterApplication() {
    images_ = std::thread([] {
        // A format no plugin claims makes the reader try each plugin in turn before its
        // own handler: all of them are loaded here, as the first picture would load them.
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.canRead();
    });
}

}  // namespace velmora::app
