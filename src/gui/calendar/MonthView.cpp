/*
 * Paints the month grid in twips into a persistent off-screen picture and shows it. Mouse and key
 * input go out as signals, with positions in twips. fixGeometry sets the twips-per-pixel ratio and
 * the GridGeometry that render and cellPixelRect depend on. paintMonth renders the AppState's
 * shown month in layers: gradient, title, weekday header, then for each day its pause fill,
 * shapes, signs dot and number. paintEvent only copies that picture and adds a focus ring. When
 * the selected cell, month or year changes, the change is passed to the grid's accessible
 * interface.
 */
#include "gui/calendar/MonthView.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/calendar/MonthPainting.h"
#include "gui/calendar/MonthGridAccessible.h"
#include "gui/ui/Gradient.h"

namespace velmora::gui {

namespace {
QColor ToColour(const Rgb& c) { return QColor(c.r, c.g, c.b); }
QRectF ToRect(const TwipRect& r) { return QRectF(r.x, r.y, r.w, r.h); }
// Font sizes in twips: the painter is scaled, so 1 point = 20 units.
QFont TwipFont(QFont f, double points) {
    // Pixel size, not point size, because the painter is scaled to twips: 9 points gives 180
    // units. The size is never below 1. Hinting is switched off so glyphs are not fitted to the
    // enlarged twip grid.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
}  // namespace

MonthView::MonthView(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    // Before anything asks for the view's accessible interface (the name below does).
    MonthGridAccessible::install();
    setObjectName(QStringLiteral("picCalendar"));
    setAccessibleName(QStringLiteral("Month calendar"));
    // Tab and click both give focus, which the keyDown and dayMenuKey paths need.
    setFocusPolicy(Qt::StrongFocus);
    // mouseMoved is emitted even when no button is held.
    setMouseTracking(true);
    // paintEvent always covers the whole widget, with the picture or a white fill, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MonthView::fixGeometry() {
    // A non-positive DPI falls back to 96, which gives 1440 / 96 = 15 twips per pixel, the same as
    // tpp_'s default.
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    tpp_ = 1440.0 / dpi;
    grid_ = GridGeometry::ForPicture(widthTwips(), heightTwips());
}

void MonthView::setHearts(const QImage& orPicture, const QImage& andPicture) {
    // The raster operations need opaque pixels.
    heartOr_ = orPicture.convertToFormat(QImage::Format_RGB32);
    heartAnd_ = andPicture.convertToFormat(QImage::Format_RGB32);
}

void MonthView::paintMonth() {
    // Sharp on high-density screens: the picture has device pixels, the painter logical ones.
    const qreal dpr = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * dpr).toSize();
    // The picture is rebuilt only when its device size or ratio changes. For example, 400×300 at
    // ratio 1.5 becomes a 600×450 image.
    if (picture_.size() != device || picture_.devicePixelRatio() != dpr) {
        picture_ = QImage(device, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(dpr);
    }
    QPainter p(&picture_);
    render(p);
    p.end();
    // Schedules paintEvent, which copies the new picture.
    update();
    const std::array<int, 3> selection{state_.selectedCell, state_.shownMonth, state_.shownYear};
    // Only a real change is told, and only while focused. focusInEvent records the selection it
    // announces, so the next paint does not repeat it.
    if (selection != toldSelection_ && hasFocus()) {
        toldSelection_ = selection;
        MonthGridAccessible::selectionMoved(this);
    }
}

void MonthView::render(QPainter& p) const {
    const AppState& s = state_;
    const Rgb season = SeasonColour(s.shownMonth);
    p.save();
    // The gradient is drawn before the scale, so its rectangle is in pixels.
    DrawGradient(p, QRect(0, 0, width(), height()), 255, 255, 255, season.r, season.g, season.b, QStringLiteral("v"));
    // From here on, every coordinate is in twips.
    p.scale(1.0 / tpp_, 1.0 / tpp_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    drawTitle(p);
    drawWeekdayHeader(p);

    const Date today = s.today();
    for (int d = 1; d <= s.daysInMonth; ++d) {
        // The day's cell is its column offset plus the day: with offset 3, day 1 is cell 3 and day
        // 8 is cell 10.
        const int cell = s.firstColumnOffset + d - 1;
        const DayMarks& day = s.marks[d];
        const bool isToday = today == Date{s.shownYear, s.shownMonth, d};
        // Paused days lie under everything else, in a colour of their own.
        if (s.pausedDays[static_cast<std::size_t>(d)]) p.fillRect(ToRect(CellRect(grid_, cell)), QColor(222, 222, 234));
        // Shapes are drawn in the order DayShapes returns them, so later ones cover earlier ones.
        for (const CellShape& shape : DayShapes(day, d == s.selectedDay, isToday, s.switches)) {
            switch (shape.kind) {
                case CellShapeKind::Box:
                    // A pen width of 0 is cosmetic in Qt: one device pixel wide, whatever the twip
                    // scale.
                    p.setPen(QPen(ToColour(shape.outline), 0));
                    p.setBrush(shape.filled ? QBrush(ToColour(shape.fill)) : Qt::NoBrush);
                    p.drawRect(ToRect(CellBoxRect(grid_, cell)));
                    break;
                case CellShapeKind::LargeOval:
                case CellShapeKind::SmallOval:
                    p.setPen(QPen(ToColour(shape.outline), 0));
                    p.setBrush(shape.filled ? QBrush(ToColour(shape.fill)) : Qt::NoBrush);
                    p.drawEllipse(ToRect(CellOvalRect(grid_, cell, shape.kind == CellShapeKind::SmallOval)));
                    break;
                case CellShapeKind::Heart:
                    // The heart is skipped until setHearts has given both pictures.
                    if (!heartOr_.isNull() && !heartAnd_.isNull()) {
                        const QRectF r = ToRect(CellRect(grid_, cell));
                        p.save();
                        // Stretched smoothly, so that the heart's edge is soft at every density.
                        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                        // The OR picture is combined first and the AND picture second; these
                        // raster operations do not commute, so swapping the two draws changes the
                        // result.
                        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
                        p.drawImage(r, heartOr_);
                        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                        p.drawImage(r, heartAnd_);
                        p.restore();
                    }
                    break;
            }
        }
        // A day with body signs: a small quiet dot in the cell's lower right corner.
        if (!s.monthSigns[static_cast<std::size_t>(d)].empty()) {
            const QRectF r = ToRect(CellRect(grid_, cell));
            // The radius is 2.2 pixels in twips (33 at 15 twips per pixel). The dot's centre sits
            // 3.5 radii in from the cell's right and bottom edges.
            const double radius = 2.2 * tpp_;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(120, 108, 160));
            p.drawEllipse(QPointF(r.right() - 3.5 * radius, r.bottom() - 3.5 * radius), radius, radius);
        }
        const DayFont& df = s.dayFonts[static_cast<std::size_t>(d)];
        const QString number = QString::fromStdString(DayNumberText(d));
        // A day with its own font takes that font's colour, boldness and size; every other day
        // number is black, regular and 10 points.
        if (df.special)
            drawCellText(p, grid_.cellX(cell), grid_.cellY(cell), number, df.colour, df.font.bold(), &df.font);
        else
            drawCellText(p, grid_.cellX(cell), grid_.cellY(cell), number, Qt::black, false, nullptr);
    }
    p.restore();
}

void MonthView::drawTitle(QPainter& p) const {
    const double P = tpp_;
    const double WP = widthTwips();
    p.save();
    // Off so the bevel lines fall on whole pixels. The band is 240 twips high plus one pixel, with
    // a black frame one pixel outside it, white top and left edges, and grey bottom and right
    // edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(0, 0, WP, 240 + P), palette().color(QPalette::Button));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-P, -P, WP - 4 * P, 240 + 2 * P));
    p.setPen(QPen(Qt::white, 0));
    p.drawLine(QPointF(0, 0), QPointF(WP - 5 * P, 0));
    p.drawLine(QPointF(0, 0), QPointF(0, 240 + P));
    p.setPen(QPen(QColor(128, 128, 128), 0));
    p.drawLine(QPointF(0, 240), QPointF(WP - 6 * P, 240));
    p.drawLine(QPointF(WP - 6 * P, 0), QPointF(WP - 6 * P, 240 + P));

    QFont f = TwipFont(font(), 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    const QString text =
        QLocale().standaloneMonthName(state_.shownMonth, QLocale::LongFormat) + " " + QString::number(state_.shownYear);
    const QFontMetricsF fm(f);
    // Floored, so the text starts on a whole twip; it is centred across the width and within the
    // 240-twip band.
    const double x = std::floor((WP - fm.horizontalAdvance(text)) / 2);
    const double y = std::floor((240 - fm.height()) / 2);
    p.drawText(QPointF(x, y + fm.ascent()), text);
    p.restore();
}

void MonthView::drawWeekdayHeader(QPainter& p) const {
    const int top = HeaderTop(grid_);
    const QLocale locale;
    for (int c = 0; c < 7; ++c) {
        // Qt counts Monday as 1 and Sunday as 7; the grid starts on Sunday.
        const int qtDay = c == 0 ? 7 : c;
        drawCellText(p, grid_.cellX(c), top, locale.dayName(qtDay, QLocale::ShortFormat), Qt::black, true, nullptr);
    }
    // The rule is drawn one pixel below the point a gap above the grid's top, from the grid's left
    // edge to its right.
    const double y = grid_.top() - GridGeometry::kGap + tpp_;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(QPointF(GridGeometry::kLeft, y), QPointF(GridRight(grid_), y));
    p.restore();
}

void MonthView::drawCellText(QPainter& p, int cellX, int cellY, const QString& text, const QColor& colour, bool bold,
                             const QFont* font) const {
    QFont f;
    if (font) {
        // A font set by pixel size reports no point size (not positive), so 10 points is used for
        // it.
        f = TwipFont(*font, font->pointSizeF() > 0 ? font->pointSizeF() : 10);
    } else {
        f = TwipFont(this->font(), 10);
        f.setBold(bold);
    }
    p.save();
    p.setFont(f);
    p.setPen(colour);
    // Measurements are looked up by the font and text pair; only a miss measures.
    auto size = textSizes_.constFind({f, text});
    if (size == textSizes_.cend()) {
        // A bound, for fonts chosen for many single days over a long session.
        if (textSizes_.size() > 512) textSizes_.clear();
        const QFontMetricsF fm(f);
        size = textSizes_.insert({f, text}, {fm.horizontalAdvance(text), fm.height(), fm.ascent()});
    }
    // Centred in the cell and floored to whole twips, the same rule drawTitle uses.
    const double x = cellX + std::floor((grid_.cellWidth - size->advance) / 2);
    const double y = cellY + std::floor((grid_.cellHeight - size->height) / 2);
    p.drawText(QPointF(x, y + size->ascent), text);
    p.restore();
}

QRect MonthView::cellPixelRect(int cell) const {
    const TwipRect r = CellRect(grid_, cell);
    // x and y are rounded up and width and height truncated, so the rectangle lies inside the
    // cell. At 15 twips per pixel, x = 1000 twips gives pixel 67.
    return QRect(static_cast<int>(std::ceil(r.x / tpp_)), static_cast<int>(std::ceil(r.y / tpp_)),
                 static_cast<int>(r.w / tpp_), static_cast<int>(r.h / tpp_));
}

QRect MonthView::cellRect(const Date& date) const {
    // Dates outside the shown month, or days past its length, give an empty QRect.
    if (date.year != state_.shownYear || date.month != state_.shownMonth) return {};
    if (date.day < 1 || date.day > state_.daysInMonth) return {};
    return cellPixelRect(state_.firstColumnOffset + date.day - 1);
}

void MonthView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // White until the first paintMonth has made a picture.
    if (picture_.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, picture_);
    // The keys move the selection: once the user works with the keyboard (as the style's
    // own focus frames do), the selected day of the focused grid wears a dotted ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight).darker(130), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Drawn 4 pixels outside the cell, with 4-pixel rounded corners.
        p.drawRoundedRect(QRectF(cellPixelRect(state_.selectedCell)).adjusted(-4, -4, 4, 4), 4, 4);
    }
}

void MonthView::mousePressEvent(QMouseEvent* event) {
    // Every button takes the focus before the press is emitted.
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = event->position();
    // Pixel positions are multiplied by twips per pixel to match the painted grid's coordinates.
    emit mouseDown(event->button(), pos.x() * tpp_, pos.y() * tpp_, event->globalPosition().toPoint());
}

void MonthView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    emit mouseMoved(pos.x() * tpp_, pos.y() * tpp_);
}

// Every key goes out as keyDown; none reaches QWidget's own handler.
void MonthView::keyPressEvent(QKeyEvent* event) { emit keyDown(event->key()); }

void MonthView::contextMenuEvent(QContextMenuEvent* event) {
    // The right button opens the day menu through mouseDown; the menu key opens it here.
    if (event->reason() != QContextMenuEvent::Keyboard) return;
    // The menu opens at the centre of the selected cell, in screen coordinates.
    emit dayMenuKey(mapToGlobal(cellPixelRect(state_.selectedCell).center()));
}

void MonthView::focusInEvent(QFocusEvent* event) {
    // Repaints so the keyboard focus ring can appear.
    update();
    QWidget::focusInEvent(event);
    // The grid's focus is its selected day's.
    toldSelection_ = {state_.selectedCell, state_.shownMonth, state_.shownYear};
    MonthGridAccessible::selectionMoved(this);
}

void MonthView::focusOutEvent(QFocusEvent* event) {
    // Repaints so the focus ring disappears.
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace velmora::gui
