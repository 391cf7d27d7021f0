#pragma once
// frmTemperatureChart: the window of the temperature charts, with the plain statement of
// what the reading is above them and buttons for the previous and the next cycle.
#include <QWidget>

#include "gui/statistic/TemperatureChartView.h"

class QLabel;
class QPushButton;

namespace velmora::gui {

class TemperatureWindow : public QWidget {
    Q_OBJECT
public:
    explicit TemperatureWindow(QWidget* parent = nullptr);
    TemperatureChartView* view() const { return view_; }

public slots:
    void cmdPrevCycle_Click();
    void cmdNextCycle_Click();

private:
    void shownChanged();
    TemperatureChartView* view_;
    QLabel* lblReadingStatement_;
    QPushButton *cmdPrevCycle_, *cmdNextCycle_;
};

}  // namespace velmora::gui
