#pragma once
// picCalendar: the month grid, painted in twips into a persistent picture.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QWidget>
#include <array>

#include "core/calendar/GridGeometry.h"
#include "gui/frame/AppState.h"

namespace velmora::gui {

class MonthView : public QWidget {
    Q_OBJECT
public:
    MonthView(AppState& state, QWidget* parent = nullptr);
    const AppState& state() const { return state_; }

    // Fixes the grid geometry from the view's size (start-up); painting needs it.
    void fixGeometry();
    const GridGeometry& grid() const { return grid_; }
    // Screen twips per pixel (1440 per inch at the screen's logical DPI).
    double twipsPerPixel() const { return tpp_; }
    double widthTwips() const { return width() * tpp_; }
    double heightTwips() const { return height() * tpp_; }

    void setHearts(const QImage& orPicture, const QImage& andPicture);

    // Paints the shown month of the state into the persistent picture and shows it.
    void paintMonth();
    // The same drawing into any painter whose device has the view's size in pixels.
    void render(QPainter& painter) const;
    const QImage& picture() const { return picture_; }

    // The cell of date in widget pixels; empty when the date is not in the shown month.
    QRect cellRect(const Date& date) const;
    QRect cellPixelRect(int cell) const;

signals:
    void mouseDown(Qt::MouseButton button, double xTwips, double yTwips, QPoint globalPos);
    void mouseMoved(double xTwips, double yTwips);
    void keyDown(int key);
    // The menu key (or Shift+F10) asks for the day menu at that point.
    void dayMenuKey(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void drawTitle(QPainter& p) const;
    void drawWeekdayHeader(QPainter& p) const;
    void drawCellText(QPainter& p, int cellX, int cellY, const QString& text, const QColor& colour, bool bold,
                      const QFont* font) const;

    AppState& state_;
    GridGeometry grid_;
    double tpp_ = 15.0;
    // The selection last told to assistive technologies: cell, month and year.
    std::array<int, 3> toldSelection_{-1, 0, 0};
    QImage picture_;
    QImage heartOr_, heartAnd_;
    // How the day numbers and weekday names measure in their fonts: measuring lays the
    // text out, which costs as much as drawing it, and the same few texts come every month.
    struct TextSize {
        double advance, height, ascent;
    };
    mutable QHash<std::pair<QFont, QString>, TextSize> textSizes_;
};

}  // namespace velmora::gui
