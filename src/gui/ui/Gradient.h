#pragma once
// Colour-gradient fills of picture boxes.
#include <QColor>
#include <QFrame>
#include <QRect>
#include <QString>

class QPainter;

namespace velmora::gui {

// Fills rect line by line from the first colour to the second: "h"/"horz"/"horizontal"
// paints vertical lines left to right, "v"/"vert"/"vertical" horizontal lines top to
// bottom; any other direction (also "V") paints nothing.
void DrawGradient(QPainter& painter, const QRect& rect, int r1, int g1, int b1, int r2, int g2, int b2,
                  const QString& direction);

// A picture box whose background is a gradient.
class GradientBox : public QFrame {
    Q_OBJECT
public:
    GradientBox(QColor from, QColor to, QString direction, QWidget* parent = nullptr);
    void setColours(QColor from, QColor to);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_, to_;
    QString direction_;
};

}  // namespace velmora::gui
