#pragma once
// The temperature chart of one cycle, drawn with QPainter for the chart window and the
// printed report alike: the curve by cycle day with the reading explained on it (the six
// low values, the cover line, the higher values, the confirmations), the mucus row with
// the peak, and menstruation and intercourse along the bottom.
#include <QRectF>
#include <QString>

#include "core/signs/CycleSigns.h"

class QPainter;

namespace velmora::report {

struct TemperatureLayout {
    QRectF plot;                  // the curve's area
    double column = 0;            // width of one cycle day
    int low = 3600, high = 3700;  // hundredths of °C at the bottom and top of the plot
    double rowHeight = 0;         // of each row under the plot
    double rowsTop = 0;           // top of the first row (mucus)
    double x(int cycleDay) const { return plot.left() + (cycleDay - 0.5) * column; }
    double y(int centiC) const { return plot.bottom() - plot.height() * (centiC - low) / (high - low); }
};

// Where everything goes in area, for text of the painter's current font.
TemperatureLayout LayoutTemperatureChart(const QPainter& painter, const QRectF& area, const CycleSigns& cycle);
void DrawTemperatureChart(QPainter& painter, const QRectF& area, const CycleSigns& cycle);
// One line of what the marks mean, starting at left on the text's baseline.
void DrawTemperatureLegend(QPainter& painter, const QPointF& left);

// "36.50 °C"
QString TemperatureText(int centiC);
// One line per finding: the cover line and the shift with its rule, the mucus peak,
// the infertile time, or what is still missing.
QStringList ReadingLines(const CycleSigns& cycle);
// "The reading is information about your own records, ..."
QString ReadingStatement();

}  // namespace velmora::report
