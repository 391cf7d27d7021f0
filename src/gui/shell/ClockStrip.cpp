/*
 * Shows the clock's current time and date in a gradient strip: Timer1_Timer reads the clock,
 * rebuilds the text and asks for a repaint, and paintEvent draws that text.
 */
#include "gui/shell/ClockStrip.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include "gui/ui/Gradient.h"

namespace velmora::gui {

ClockStrip::ClockStrip(const Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock) {
    setObjectName(QStringLiteral("picToday"));
    // Filled here so the strip has its text before its first paint or timer tick.
    Timer1_Timer();
}

QString ClockStrip::text() const { return text_; }

void ClockStrip::Timer1_Timer() {
    const DateTime now = clock_();
    const QDateTime t(QDate(now.date.year, now.date.month, now.date.day), QTime(now.hour, now.minute, now.second));
    text_ = QStringLiteral("Now: ") + QLocale().toString(t, QStringLiteral("HH:mm  dd-MMM-yyyy"));
    update();
}

void ClockStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawGradient(p, rect(), 255, 255, 255, 255, 190, 255, QStringLiteral("h"));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The text starts 30 twips from the top left corner.
    const double tpp = 1440.0 / (logicalDpiX() > 0 ? logicalDpiX() : 96);
    const QFontMetrics fm(font());
    p.setPen(Qt::black);
    // At 96 dpi tpp is 15, so 30 twips are 2 pixels: the text starts at x 6, its baseline at 4
    // plus the font's ascent.
    p.drawText(QPointF(30 / tpp + 4, 30 / tpp + fm.ascent() + 2), text_);
}

}  // namespace velmora::gui
