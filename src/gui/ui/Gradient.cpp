/*
 * Paints a two-colour gradient as one-pixel lines, one colour from GradientColours for each line.
 * DrawGradient paints it anywhere, and GradientBox uses it as its background, repainting when its
 * colours change.
 */
#include "gui/ui/Gradient.h"

#include <QPainter>

#include "core/window/Gradient.h"

namespace velmora::gui {

void DrawGradient(QPainter& painter, const QRect& rect, int r1, int g1, int b1, int r2, int g2, int b2,
                  const QString& direction) {
    const auto dir = ParseGradientDirection(direction.toStdString());
    if (dir == GradientDirection::None || rect.isEmpty()) return;
    const bool horizontal = dir == GradientDirection::Horizontal;
    // One colour per column for horizontal or per row for vertical: a rect 100 pixels wide gets
    // 100 colours.
    const int n = horizontal ? rect.width() : rect.height();
    const auto colours = GradientColours(n, {r1, g1, b1}, {r2, g2, b2});
    painter.save();
    // With antialiasing off, each one-pixel line fills exactly its own pixels without blending
    // into its neighbours; restore brings the caller's hint back.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < n; ++i) {
        const auto& c = colours[static_cast<std::size_t>(i)];
        const QRect line = horizontal ? QRect(rect.left() + i, rect.top(), 1, rect.height())
                                      : QRect(rect.left(), rect.top() + i, rect.width(), 1);
        painter.fillRect(line, QColor(c.r, c.g, c.b));
    }
    painter.restore();
}

GradientBox::GradientBox(QColor from, QColor to, QString direction, QWidget* parent)
    : QFrame(parent), from_(from), to_(to), direction_(std::move(direction)) {
    setFrameShape(QFrame::StyledPanel);
}

void GradientBox::setColours(QColor from, QColor to) {
    from_ = from;
    to_ = to;
    update();
}

void GradientBox::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        DrawGradient(p, contentsRect(), from_.red(), from_.green(), from_.blue(), to_.red(), to_.green(), to_.blue(),
                     direction_);
    }
    QFrame::paintEvent(event);
}

}  // namespace velmora::gui
