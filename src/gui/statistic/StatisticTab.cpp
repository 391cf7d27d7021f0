/*
 * Builds the Statistic tab as a vertical stack of statistics, cycle insight and settings, and
 * passes recomputed statistics and alarm checks on to the insight panel.
 */
#include "gui/statistic/StatisticTab.h"

#include <QVBoxLayout>

#include "gui/settings/SettingsPanel.h"
#include "gui/statistic/CycleInsightPanel.h"
#include "gui/statistic/StatisticPanel.h"

namespace velmora::gui {

StatisticTab::StatisticTab(AppState& state, MainFrame& frame, QWidget* parent) : Panel(state, frame, parent) {
    setObjectName(QStringLiteral("tabStatistic"));
    statistics_ = new StatisticPanel(state, frame, this);
    settings_ = new SettingsPanel(state, frame, this);
    insight_ = new CycleInsightPanel(state, frame, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(statistics_, 1);
    // Stretch 0 keeps the insight panel at its own height, and the panels above and below it share
    // the spare height equally.
    layout->addWidget(insight_, 0);
    layout->addWidget(settings_, 1);
}

void StatisticTab::cyclesChanged() { insight_->refresh(statistics_->cycleCount()); }

void StatisticTab::alarmCheck() { insight_->alarmCheck(); }

}  // namespace velmora::gui
