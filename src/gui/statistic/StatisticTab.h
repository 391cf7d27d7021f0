#pragma once
// The "Statistic" tab: the statistics (picStatistic) above the settings (picSetting).
#include "gui/frame/Panel.h"

namespace velmora::gui {

class StatisticPanel;
class SettingsPanel;
class CycleInsightPanel;

class StatisticTab : public Panel {
    Q_OBJECT
public:
    StatisticTab(AppState& state, MainFrame& frame, QWidget* parent = nullptr);
    QString caption() const override { return QStringLiteral("Statistic"); }
    StatisticPanel* statistics() const { return statistics_; }
    SettingsPanel* settings() const { return settings_; }
    CycleInsightPanel* insight() const { return insight_; }
    // The statistics were computed again: today's cycle, the spread and the chart follow.
    void cyclesChanged();
    void alarmCheck() override;

private:
    StatisticPanel* statistics_;
    SettingsPanel* settings_;
    CycleInsightPanel* insight_;
};

}  // namespace velmora::gui
