/*
 * Shows one cycle at a time from a list kept oldest first, with shown_ holding the index of the
 * visible cycle, or -1 while the list is empty. setCycles, show and the key handler all move
 * shown_, repaint and emit shownChanged so that a window can follow. paintEvent draws the title,
 * the position, the reading lines, the chart and the legend with the shared report drawing
 * functions.
 */
#include "gui/statistic/TemperatureChartView.h"

#include <QKeyEvent>
#include <QPainter>

#include "report/ReportText.h"
#include "report/TemperatureChart.h"

namespace velmora::gui {

TemperatureChartView::TemperatureChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picTemperatureChart"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(560, 360);
}

void TemperatureChartView::setCycles(std::vector<CycleSigns> cycles) {
    // The cycle being looked at stays in view when the data is read again.
    const CycleSigns* before = shownCycle();
    const bool keep = before != nullptr;
    const DayNumber was = keep ? before->span.start : 0;
    cycles_ = std::move(cycles);
    // The default is the newest cycle, and an empty list gives -1. Example: if the old cycle
    // started on day 500 and index 3 of the new list starts there, shown_ becomes 3. If nothing
    // matches, the newest cycle stays.
    shown_ = static_cast<int>(cycles_.size()) - 1;
    for (int i = 0; keep && i < static_cast<int>(cycles_.size()); ++i)
        if (cycles_[static_cast<std::size_t>(i)].span.start == was) shown_ = i;
    update();
    // The signal goes out even when the index stays the same, so listeners also re-read the number
    // of cycles.
    emit shownChanged(shown_);
}

const CycleSigns* TemperatureChartView::shownCycle() const {
    return shown_ >= 0 && shown_ < static_cast<int>(cycles_.size()) ? &cycles_[static_cast<std::size_t>(shown_)]
                                                                    : nullptr;
}

void TemperatureChartView::show(int index) {
    // On an empty list every request becomes -1. Otherwise the index is held inside the list, so
    // stepping past either end does nothing. With 4 cycles, showNext at index 3 asks for 4, clamps
    // to 3 and returns at the equality test without a signal.
    if (cycles_.empty())
        index = -1;
    else
        index = std::clamp(index, 0, static_cast<int>(cycles_.size()) - 1);
    if (index == shown_) return;
    shown_ = index;
    update();
    emit shownChanged(shown_);
}

void TemperatureChartView::showPrevious() { show(shown_ - 1); }
void TemperatureChartView::showNext() { show(shown_ + 1); }

void TemperatureChartView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            showPrevious();
            break;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            showNext();
            break;
        case Qt::Key_Home:
            show(0);
            break;
        case Qt::Key_End:
            show(static_cast<int>(cycles_.size()) - 1);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TemperatureChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(205, 205, 215));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QRectF area = QRectF(rect()).adjusted(14, 10, -14, -10);
    const CycleSigns* c = shownCycle();
    p.setPen(QColor(110, 110, 125));
    if (!c) {
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("No temperatures recorded yet. Record them with the body signs of each day."));
        return;
    }
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(font().pointSizeF() * 1.1);
    p.setFont(title);
    p.setPen(QColor(40, 40, 50));
    const QFontMetricsF tm(title);
    // The last day counts the start day as day one: a start of 100 with length 28 ends on day 127.
    const QString last = report::LongDay(c->span.start + c->length - 1);
    // When span.next is set, the title gives both dates and the length; otherwise the cycle is
    // titled as the current one.
    p.drawText(
        QPointF(area.left(), area.top() + tm.ascent()),
        c->span.next
            ? QStringLiteral("Cycle from %1 to %2 (%3 days)").arg(report::LongDay(c->span.start), last).arg(c->length)
            : QStringLiteral("Current cycle, from %1").arg(report::LongDay(c->span.start)));
    const QString position = QStringLiteral("%1 of %2").arg(shown_ + 1).arg(cycles_.size());
    p.setFont(font());
    p.setPen(QColor(110, 110, 125));
    p.drawText(QRectF(area.left(), area.top(), area.width(), tm.height()), Qt::AlignRight | Qt::AlignVCenter, position);
    double y = area.top() + tm.height() + 4;
    const QFontMetricsF fm(font());
    p.setPen(QColor(40, 40, 50));
    for (const QString& line : report::ReadingLines(*c)) {
        p.drawText(QPointF(area.left() + 6, y + fm.ascent()), QStringLiteral("\u2022 ") + line);
        y += fm.height();
    }
    y += 6;
    // Room for the legend line is kept below the chart, whose height runs from y down to the
    // bottom less one line height and 8 pixels.
    const double legend = fm.height() + 8;
    report::DrawTemperatureChart(p, QRectF(area.left(), y, area.width(), area.bottom() - y - legend), *c);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    p.setFont(small);
    report::DrawTemperatureLegend(p, QPointF(area.left(), area.bottom() - 2));
}

}  // namespace velmora::gui
