/*
 * Draws the panel button pictures in code, on transparent canvases sized for the densest screen.
 * SaveIcon, EditIcon and SaveCaptionIcon are painted on a 20-by-20 logical canvas and passed
 * through WithDisabled, which adds a greyed copy for the disabled state. FontPicture returns a
 * bare 24-by-22 pixmap.
 */
#include "gui/ui/ButtonIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace velmora::gui {

QPixmap IconCanvas(int width, int height) {
    // Without an application object the ratio is 1. Example: at ratio 1.5 a 20-by-20 canvas gets
    // 30 by 30 device pixels, and qCeil rounds any fractional size up.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(qCeil(width * dpr), qCeil(height * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

namespace {
constexpr int kSide = 20;

QPixmap Blank() { return IconCanvas(kSide, kSide); }

// The disabled look of a picture: the same drawing, greyed.
QIcon WithDisabled(const QPixmap& pm) {
    QIcon icon(pm);
    QImage grey = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb c = grey.pixel(x, y);
            // Grey levels fall between 160 and 223, so the drawing keeps its shading but lightens:
            // a black pixel becomes 160 and a white one 223. Alpha is halved to fade the whole
            // picture.
            const int g = 160 + qGray(c) / 4;
            grey.setPixel(x, y, qRgba(g, g, g, qAlpha(c) / 2));
        }
    icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    return icon;
}
}  // namespace

QIcon SaveIcon() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 110), 1.2));
    p.setBrush(QColor(60, 100, 200));
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(5, 3, 10, 6));  // the label
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(5.5, 11.5, 9, 5.5));  // the shutter
    p.setBrush(QColor(60, 100, 200));
    p.drawRect(QRectF(11, 12.5, 2, 3.5));
    return WithDisabled(pm);
}

QPixmap FontPicture() {
    QPixmap pm = IconCanvas(24, 22);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPixelSize(17);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(150, 0, 90));
    p.drawText(QRect(0, 0, 15, 21), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("A"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    small.setItalic(true);
    p.setFont(small);
    p.setPen(QColor(0, 90, 160));
    p.drawText(QRect(13, 0, 11, 20), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("a"));
    return pm;
}

QIcon EditIcon() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pencil is drawn upright around the canvas centre, and the 45-degree turn lays it
    // diagonally. Its body spans y -8 to 4, the cap sits above it, and the tip runs down to 8.5.
    p.translate(10, 10);
    p.rotate(45);
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(240, 190, 60));
    p.drawRect(QRectF(-2.5, -8, 5, 12));
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(-2.5, -9.5, 5, 2));
    QPainterPath tip;
    tip.moveTo(-2.5, 4);
    tip.lineTo(2.5, 4);
    tip.lineTo(0, 8.5);
    tip.closeSubpath();
    p.setBrush(QColor(245, 220, 180));
    p.drawPath(tip);
    return WithDisabled(pm);
}

QIcon SaveCaptionIcon() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 140, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 10.5), QPointF(8.5, 15), QPointF(16, 5)}));
    return WithDisabled(pm);
}

}  // namespace velmora::gui
