/*
 * Builds the Statistic tab by stacking a StatisticPanel over a SettingsPanel in one vertical
 * layout; both get stretch 1, so they share the tab's height equally, and both are children of the
 * tab.
 */
#include "gui/shell/StatisticTab.h"

#include <QVBoxLayout>

#include "gui/shell/SettingsPanel.h"
#include "gui/shell/StatisticPanel.h"

namespace velmora::gui {

StatisticTab::StatisticTab(AppState& state, MainFrame& frame, QWidget* parent) : Panel(state, frame, parent) {
    setObjectName(QStringLiteral("tabStatistic"));
    statistics_ = new StatisticPanel(state, frame, this);
    settings_ = new SettingsPanel(state, frame, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(statistics_, 1);
    layout->addWidget(settings_, 1);
}

}  // namespace velmora::gui
