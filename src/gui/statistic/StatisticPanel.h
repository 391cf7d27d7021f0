#pragma once
// picStatistic: the cycle statistics and the cycle-count chooser cboCikl.
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"
#include "gui/ui/Gradient.h"

class QComboBox;
class QLabel;

namespace velmora::gui {

class StatisticPanel : public GradientBox {
    Q_OBJECT
public:
    StatisticPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    // Start-up: entries 2 to 24, showing count (the setting "Calcp").
    void fillCycleCounts(int count);
    int cycleCount() const;
    void showStats(const CycleStats& stats);

public slots:
    void cboCikl_Click();

private:
    AppState& state_;
    MainFrame& frame_;
    QComboBox* cboCikl_;
    QLabel *lblPeriod_, *lblMinPeriod_, *lblDateMinPeriod_, *lblMaxPeriod_, *lblDateMaxPeriod_, *lblDuration_,
        *lblLastDate_;
};

}  // namespace velmora::gui
