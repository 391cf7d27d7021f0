// Turns a picture the program ships into the prepared form the program shows without any
// decoding: run at build time, once per picture, as
//     velmora_prepare_picture IN OUT
// OUT holds a 16-byte header and the pixels as the program's QImage keeps them:
//     "VMPX", then three 32-bit unsigned numbers in the machine's byte order: width,
//     height, the QImage format (4 = RGB32 for an opaque picture, 6 = ARGB32 premultiplied
//     for one with transparency), then height rows of width 32-bit pixels, no padding.
// The build machine's byte order is the program's: the file is made next to the program.
#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_prepare_picture IN OUT\n");
        return 2;
    }
    // The JPEG and GIF readers are plugins, found through the application object.
    QCoreApplication app(argc, argv);
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "velmora_prepare_picture: cannot read %s\n", argv[1]);
        return 1;
    }
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "velmora_prepare_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    const std::uint32_t header[3] = {std::uint32_t(image.width()), std::uint32_t(image.height()),
                                     std::uint32_t(image.format())};
    bool ok = out.write("VMPX", 4) == 4 && out.write(reinterpret_cast<const char*>(header), sizeof header) == 12;
    const qint64 row = qint64(image.width()) * 4;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), row) == row;
    if (!ok || !out.commit()) {
        std::fprintf(stderr, "velmora_prepare_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
