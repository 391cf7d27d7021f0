// Draws the pictures the program ships: the window background, the two heart pictures
// of the month grid (each also at twice the density) and the program icon, in the sizes
// of the desktop's icon theme too. Run it with the resources folder as argument; the
// results are kept in the repository.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A GIF89a with a 256-entry palette. The LZW stream restarts before the code width
// would grow, so every code is 9 bits wide: simple, and the pictures are tiny.
QByteArray EncodeGif(const QImage& image, const std::vector<QRgb>& palette) {
    QByteArray out("GIF89a");
    auto u16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(image.width());
    u16(image.height());
    out.append(char(0xF7));  // global table, 8 bits colour resolution, 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(palette.size()) ? palette[std::size_t(i)] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(',');
    u16(0);
    u16(0);
    u16(image.width());
    u16(image.height());
    out.append(char(0));
    out.append(char(8));  // minimum code size

    std::vector<int> codes;
    int sinceClear = 0;
    codes.push_back(256);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            int index = 0;
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (palette[i] == (px | 0xff000000u)) index = int(i);
            codes.push_back(index);
            if (++sinceClear == 250) {
                codes.push_back(256);
                sinceClear = 0;
            }
        }
    }
    codes.push_back(257);

    QByteArray data;
    unsigned bits = 0;
    int nbits = 0;
    for (int code : codes) {
        bits |= unsigned(code) << nbits;
        nbits += 9;
        while (nbits >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            nbits -= 8;
        }
    }
    if (nbits > 0) data.append(char(bits & 0xff));
    for (int i = 0; i < data.size(); i += 255) {
        const int n = std::min<int>(255, int(data.size()) - i);
        out.append(char(n));
        out.append(data.mid(i, n));
    }
    out.append(char(0));
    out.append(';');
    return out;
}

bool InHeart(double x, double y) {
    // The classic heart curve, x and y in -1.5..1.5 with y pointing up.
    const double a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y <= 0;
}

// Cell-shaped picture (the grid stretches it over a cell): a small heart in the top
// right corner, `inside` in the heart and `outside` around it; density 2 is the same
// picture with twice the pixels each way, for high-density screens.
QImage HeartPicture(QRgb outside, QRgb inside, int density = 1) {
    const int w = 69 * density, h = 50 * density;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(outside);
    const double cx = 55.0 * density, cy = 15.0 * density, scale = 9.5 * density;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (InHeart((x + 0.5 - cx) / scale, -(y + 0.5 - cy) / scale)) img.setPixel(x, y, inside);
    return img;
}

bool Save(const QByteArray& bytes, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    return f.flush();
}

QImage Background(int density = 1) {
    const int w = 900, h = 640;
    QImage img(w * density, h * density, QImage::Format_RGB32);
    QPainter p(&img);
    p.scale(density, density);
    QLinearGradient g(0, 0, w * 0.4, h);
    g.setColorAt(0, QColor(255, 244, 248));
    g.setColorAt(1, QColor(240, 232, 255));
    p.fillRect(QRect(0, 0, w, h), g);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(20240517);
    for (int i = 0; i < 70; ++i) {
        const double x = rng.bounded(w), y = rng.bounded(h), r = 8 + rng.bounded(38);
        QColor c = (i % 3 == 0) ? QColor(255, 182, 213) : (i % 3 == 1) ? QColor(205, 190, 255) : QColor(255, 220, 190);
        c.setAlpha(40 + int(rng.bounded(40)));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        if (i % 4 == 0) {
            QPainterPath heart;
            heart.moveTo(x, y + r * 0.35);
            heart.cubicTo(x - r * 1.2, y - r * 0.6, x - r * 0.3, y - r * 1.3, x, y - r * 0.45);
            heart.cubicTo(x + r * 0.3, y - r * 1.3, x + r * 1.2, y - r * 0.6, x, y + r * 0.35);
            p.drawPath(heart);
        } else {
            p.drawEllipse(QPointF(x, y), r, r);
        }
    }
    return img;
}

// The program icon on a 64 x 64 canvas: a calendar sheet with a heart.
void DrawIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 51, 108));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 14, 44, 40), 5, 5);
    p.setBrush(QColor(250, 190, 210));
    p.drawRect(QRectF(10, 14, 44, 9));
    p.setBrush(QColor(120, 30, 70));
    p.drawRoundedRect(QRectF(19, 9, 5, 10), 2, 2);
    p.drawRoundedRect(QRectF(40, 9, 5, 10), 2, 2);
    QPainterPath heart;
    const double x = 32, y = 42, r = 11;
    heart.moveTo(x, y + r * 0.45);
    heart.cubicTo(x - r * 1.25, y - r * 0.5, x - r * 0.35, y - r * 1.25, x, y - r * 0.4);
    heart.cubicTo(x + r * 0.35, y - r * 1.25, x + r * 1.25, y - r * 0.5, x, y + r * 0.45);
    p.setBrush(QColor(220, 30, 80));
    p.drawPath(heart);
}

QImage Icon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(size / 64.0, size / 64.0);
    DrawIcon(p);
    return img;
}

// The same drawing as a scalable picture, for the desktop's icon theme.
bool SaveScalableIcon(const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("Velmora"));
    QPainter p;
    if (!p.begin(&svg)) return false;
    DrawIcon(p);
    return p.end();
}

// The icons of the installed program: hicolor theme sizes and the scalable one.
bool SaveThemeIcons(const QDir& resources) {
    const QString id = QStringLiteral("org.velmora.Velmora");
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        ok &= resources.mkpath(folder);
        ok &= Icon(size).save(resources.filePath(folder + QLatin1Char('/') + id + QStringLiteral(".png")));
    }
    ok &= resources.mkpath(QStringLiteral("icons/hicolor/scalable/apps"));
    ok &= SaveScalableIcon(
        resources.filePath(QStringLiteral("icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg")));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), heart = qRgb(226, 28, 86);
    bool ok = true;
    ok &= Save(EncodeGif(HeartPicture(black, heart), {black, white, heart}), dir.filePath("heartgb.gif"));
    ok &= Save(EncodeGif(HeartPicture(white, heart), {black, white, heart}), dir.filePath("heartg.gif"));
    ok &= Save(EncodeGif(HeartPicture(black, heart, 2), {black, white, heart}), dir.filePath("heartgb@2x.gif"));
    ok &= Save(EncodeGif(HeartPicture(white, heart, 2), {black, white, heart}), dir.filePath("heartg@2x.gif"));
    ok &= Background().save(dir.filePath("back.jpg"), "JPG", 88);
    ok &= Background(2).save(dir.filePath("back@2x.jpg"), "JPG", 88);
    ok &= Icon(64).save(dir.filePath("velmora.png"));
    ok &= Icon(256).save(dir.filePath("velmora-256.png"));
    ok &= SaveThemeIcons(dir);
    if (!ok) std::fprintf(stderr, "make_resources: could not write into %s\n", qPrintable(dir.path()));
    return ok ? 0 : 1;
}
