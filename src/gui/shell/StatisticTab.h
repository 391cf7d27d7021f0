#pragma once
// The "Statistic" tab: the statistics (picStatistic) above the settings (picSetting).
#include "gui/shell/Panel.h"

namespace velmora::gui {

class StatisticPanel;
class SettingsPanel;

class StatisticTab : public Panel {
    Q_OBJECT
public:
    StatisticTab(AppState& state, MainFrame& frame, QWidget* parent = nullptr);
    QString caption() const override { return QStringLiteral("Statistic"); }
    StatisticPanel* statistics() const { return statistics_; }
    SettingsPanel* settings() const { return settings_; }

private:
    StatisticPanel* statistics_;
    SettingsPanel* settings_;
};

}  // namespace velmora::gui
