#pragma once
// The cycle chart, drawn with QPainter for the Statistic tab and the printed report
// alike: each counted cycle a bar of its length with its bleeding days inside, the
// average cycle as a line and one standard deviation around it as a band.
#include <QRectF>
#include <QString>
#include <vector>

#include "core/calendar/CycleHistory.h"

class QPainter;

namespace velmora::report {

struct ChartLayout {
    QRectF plot;               // the area inside the axes
    std::vector<QRectF> bars;  // one per counted cycle, oldest first
    int yMax = 35;             // days at the top of the plot
    double y(double days) const { return plot.bottom() - plot.height() * days / yMax; }
};

// Where everything goes in area, for text of the painter's current font.
ChartLayout LayoutCycleChart(const QPainter& painter, const QRectF& area, const CycleHistory& history);
void DrawCycleChart(QPainter& painter, const QRectF& area, const CycleHistory& history, bool legend);

// The bar under point, or -1.
int CycleBarAt(const ChartLayout& layout, const QPointF& point);
// "5 Jan 2026 – 1 Feb 2026: 28 days, bleeding 5 days"
QString CycleBarText(const CountedCycle& cycle);

}  // namespace velmora::report
