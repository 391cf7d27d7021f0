/*
 * Draws each day's built-in picture from the day number alone, so a day always gets the same
 * picture. Draw paints on a 480 by 360 canvas scaled to the asked size, with every random choice
 * coming from a Dice seeded by the day. DefaultDayPictureLater keeps one shared future per day
 * together with its size and starts drawing on a new thread, or defers the drawing when no thread
 * can be had. DefaultDayPicture waits for that future, and FinishDayPictures waits for drawings
 * still running.
 */
#include "gui/album/DefaultPictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <chrono>
#include <system_error>
#include <utility>

namespace velmora::gui {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// A small fixed sequence per day, so every day keeps its own picture.
class Dice {
public:
    explicit Dice(int seed) : s_(std::uint32_t(seed) * 2654435761u + 12345u) {}
    double next() {
        s_ = s_ * 1664525u + 1013904223u;
        // The top 24 bits of the state divided by 2^24 give a value in [0, 1).
        return double(s_ >> 8) / double(1u << 24);
    }

private:
    std::uint32_t s_;
};

void Flower(QPainter& p, QPointF centre, double radius, int petals, double turn, const QColor& petal,
            const QColor& heart) {
    p.save();
    p.translate(centre);
    p.rotate(turn);
    for (int i = 0; i < petals; ++i) {
        p.save();
        // The petals are spaced evenly: five petals are 72 degrees apart.
        p.rotate(360.0 * i / petals);
        QRadialGradient g(QPointF(0, -radius * 0.55), radius * 0.6);
        g.setColorAt(0, petal.lighter(125));
        g.setColorAt(1, petal);
        p.setBrush(g);
        p.setPen(QPen(petal.darker(115), 1.2));
        // The petal is centred 0.55 radius from the heart with a half-height of 0.55 radius, so it
        // reaches from the heart out to 1.1 radius.
        p.drawEllipse(QPointF(0, -radius * 0.55), radius * 0.28, radius * 0.55);
        p.restore();
    }
    QRadialGradient h(QPointF(-radius * 0.05, -radius * 0.05), radius * 0.25);
    h.setColorAt(0, heart.lighter(140));
    h.setColorAt(1, heart);
    p.setBrush(h);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), radius * 0.22, radius * 0.22);
    p.restore();
}

// Drawn straight at the size it is shown: no large picture to scale down afterwards.
QImage Draw(int day, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on the 480 by 360 canvas: a 240 by 180 image scales them by 0.5.
    p.scale(double(size.width()) / kWidth, double(size.height()) / kHeight);
    Dice dice(day);

    // Day 10 gives hue 470 % 360 = 110.
    const int hue = (day * 47) % 360;
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor::fromHsv(hue, 40, 255));
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 90, 240));
    p.fillRect(QRect(0, 0, kWidth, kHeight), sky);

    // Soft light circles in the background.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        // Each next() call moves the sequence on, so adding or reordering calls changes every
        // later choice and so every day's picture.
        QColor c = QColor::fromHsv((hue + 60 + int(dice.next() * 60)) % 360, 60, 255);
        c.setAlpha(60);
        p.setBrush(c);
        const double r = 20 + dice.next() * 60;
        p.drawEllipse(QPointF(dice.next() * kWidth, dice.next() * kHeight), r, r);
    }

    // Stems and flowers along the bottom.
    const QColor leaf = QColor::fromHsv(110, 120, 150);
    // Between three and five flowers: day 31 gives 3 + 1 = 4.
    const int flowers = 3 + day % 3;
    for (int i = 0; i < flowers; ++i) {
        // With four flowers the stems centre at 60, 180, 300 and 420, each moved by up to 15
        // either way.
        const double x = kWidth * (i + 0.5) / flowers + (dice.next() - 0.5) * 30;
        const double top = kHeight * (0.55 + dice.next() * 0.2);
        QPainterPath stem(QPointF(x + (dice.next() - 0.5) * 40, kHeight + 5));
        stem.quadTo(QPointF(x + (dice.next() - 0.5) * 60, (top + kHeight) / 2), QPointF(x, top));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(leaf, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(stem);
        const QColor petal = QColor::fromHsv((hue + 180 + int(dice.next() * 80)) % 360, 110, 245);
        Flower(p, QPointF(x, top), 34 + dice.next() * 16, 5 + (day + i) % 4, dice.next() * 90, petal,
               QColor(250, 210, 90));
    }

    // The day's number on a round white card.
    const QPointF centre(kWidth / 2.0, kHeight * 0.34);
    const double r = 78;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(centre + QPointF(4, 6), r, r);
    QRadialGradient card(centre - QPointF(r * 0.3, r * 0.3), r * 1.4);
    card.setColorAt(0, QColor(255, 255, 255));
    card.setColorAt(1, QColor::fromHsv(hue, 25, 250));
    p.setBrush(card);
    p.setPen(QPen(QColor::fromHsv(hue, 120, 200), 3));
    p.drawEllipse(centre, r, r);
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(92);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor::fromHsv((hue + 200) % 360, 170, 150));
    p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QString::number(day));
    return image;
}

}  // namespace

QSize DefaultDayPictureSize() { return QSize(kWidth, kHeight); }

namespace {

// Each day's picture at the size last asked for: the frame keeps one size.
struct Drawn {
    QSize size;
    std::shared_future<QImage> picture;
};
QHash<int, Drawn>& Cache() {
    static QHash<int, Drawn> cache;
    return cache;
}

}  // namespace

std::shared_future<QImage> DefaultDayPictureLater(int day, QSize size) {
    // A day outside 1..31 draws day 1.
    if (day < 1 || day > 31) day = 1;
    if (size.isEmpty()) size = DefaultDayPictureSize();
    QHash<int, Drawn>& cache = Cache();
    auto it = cache.find(day);
    // The cache keeps one entry per day, so asking for another size draws the picture again and
    // replaces the kept one.
    if (it == cache.end() || it->size != size) {
        // A painter on an image, text included, may work on any thread.
        std::shared_future<QImage> picture;
        try {
            // std::async throws std::system_error when it cannot start a thread, which leaves the
            // future invalid.
            picture = std::async(std::launch::async, Draw, day, size).share();
        } catch (const std::system_error&) {
            // No thread to be had: drawn here when asked for.
        }
        // A deferred drawing runs in the thread that first calls get or wait on it.
        if (!picture.valid()) picture = std::async(std::launch::deferred, Draw, day, size).share();
        // Callers holding the replaced future still get its picture.
        it = cache.insert(day, {size, std::move(picture)});
    }
    return it->picture;
}

void FinishDayPictures() {
    // A deferred future reports deferred rather than timeout, so only drawings already running on
    // their own threads are waited for here.
    for (const Drawn& d : std::as_const(Cache()))
        if (d.picture.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) d.picture.wait();
}

// This blocks until the picture is drawn, and a deferred drawing runs right here.
QImage DefaultDayPicture(int day, QSize size) { return DefaultDayPictureLater(day, size).get(); }

}  // namespace velmora::gui
