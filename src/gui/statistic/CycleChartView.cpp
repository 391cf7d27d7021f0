/*
 * Draws the counted cycles as bars, using the report's chart code, and shows the hovered bar's
 * dates in a tool tip. setHistory keeps a copy of the cycles and forgets the hovered bar.
 * paintEvent draws the rounded frame and the chart. mouseMoveEvent finds the bar under the pointer
 * through barRect, which lays the chart out on a one-pixel image with the widget's font.
 */
#include "gui/statistic/CycleChartView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "report/CycleChart.h"

namespace velmora::gui {

CycleChartView::CycleChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picCycleChart"));
    // Tracking sends move events without a button held, so the tool tip follows the bare pointer.
    setMouseTracking(true);
    setMinimumSize(360, 220);
}

void CycleChartView::setHistory(const CycleHistory& history) {
    history_ = history;
    // -1 stands for no bar, so the next move sets a tool tip again even over the same bar index.
    hovered_ = -1;
    setToolTip(QString());
    update();
}

QRectF CycleChartView::chartArea() const { return QRectF(rect()).adjusted(10, 10, -10, -8); }

QRectF CycleChartView::barRect(int i) const {
    QPainter p;  // metrics only: the layout depends on the font
    QImage probe(1, 1, QImage::Format_RGB32);
    p.begin(&probe);
    p.setFont(font());
    QRectF area = chartArea();
    area.setBottom(area.bottom() - QFontMetricsF(font()).height() * 1.6);  // the legend's line
    const report::ChartLayout l = report::LayoutCycleChart(p, area, history_);
    p.end();
    return i >= 0 && i < static_cast<int>(l.bars.size()) ? l.bars[static_cast<std::size_t>(i)] : QRectF();
}

void CycleChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QColor(205, 205, 215));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setFont(font());
    report::DrawCycleChart(p, chartArea(), history_, true);
}

void CycleChartView::mouseMoveEvent(QMouseEvent* event) {
    int bar = -1;
    for (int i = 0; i < static_cast<int>(history_.cycles.size()); ++i) {
        const QRectF r = barRect(i);
        // Only x is tested, so a pointer above or below a bar still counts. Where bars overlap,
        // the later index wins.
        if (event->position().x() >= r.left() && event->position().x() <= r.right()) bar = i;
    }
    if (bar == hovered_) return;
    hovered_ = bar;
    const QString text = bar >= 0 ? report::CycleBarText(history_.cycles[static_cast<std::size_t>(bar)]) : QString();
    setToolTip(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

}  // namespace velmora::gui
