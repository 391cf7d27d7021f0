#pragma once
// picCycleChart: the counted cycles as bars (the drawing the printed report uses); the
// pointer over a bar tells its dates in the tool tip.
#include <QWidget>

#include "core/calendar/CycleHistory.h"

namespace velmora::gui {

class CycleChartView : public QWidget {
    Q_OBJECT
public:
    explicit CycleChartView(QWidget* parent = nullptr);

    void setHistory(const CycleHistory& history);
    const CycleHistory& history() const { return history_; }
    // Bar i in widget pixels, for tests that point at it.
    QRectF barRect(int i) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF chartArea() const;
    CycleHistory history_;
    int hovered_ = -1;
};

}  // namespace velmora::gui
