/*
 * Builds a top-level window with the reading statement, a chart view and two step buttons beneath
 * it. The buttons only forward to the view. The view's shownChanged signal comes back here to
 * enable or disable them, so the buttons and the keys always agree.
 */
#include "gui/statistic/TemperatureWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/TemperatureChart.h"

namespace velmora::gui {

TemperatureWindow::TemperatureWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmTemperatureChart"));
    setWindowTitle(QStringLiteral("Temperature chart"));
    lblReadingStatement_ = new QLabel(report::ReadingStatement(), this);
    lblReadingStatement_->setObjectName(QStringLiteral("lblReadingStatement"));
    lblReadingStatement_->setWordWrap(true);
    lblReadingStatement_->setStyleSheet(
        QStringLiteral("QLabel { background: #fff8e6; border: 1px solid #ecd9a6; "
                       "border-radius: 4px; padding: 6px; color: #5a4a20; }"));
    view_ = new TemperatureChartView(this);
    cmdPrevCycle_ = new QPushButton(QStringLiteral("\u2190 &Previous cycle"), this);
    cmdPrevCycle_->setObjectName(QStringLiteral("cmdPrevCycle"));
    cmdPrevCycle_->setToolTip(QStringLiteral("The cycle before (Left or Page Up)"));
    cmdNextCycle_ = new QPushButton(QStringLiteral("&Next cycle \u2192"), this);
    cmdNextCycle_->setObjectName(QStringLiteral("cmdNextCycle"));
    cmdNextCycle_->setToolTip(QStringLiteral("The cycle after (Right or Page Down)"));
    // Because the buttons take no focus, they never take it from the view, and after a click the
    // arrow and page keys still reach the chart.
    for (QPushButton* b : {cmdPrevCycle_, cmdNextCycle_}) b->setFocusPolicy(Qt::NoFocus);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrevCycle_);
    buttons->addStretch(1);
    buttons->addWidget(cmdNextCycle_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblReadingStatement_);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(900, 620);

    connect(cmdPrevCycle_, &QPushButton::clicked, this, &TemperatureWindow::cmdPrevCycle_Click);
    connect(cmdNextCycle_, &QPushButton::clicked, this, &TemperatureWindow::cmdNextCycle_Click);
    connect(view_, &TemperatureChartView::shownChanged, this, &TemperatureWindow::shownChanged);
    // Called once by hand for the still-empty view: shown is -1, so both buttons start disabled.
    shownChanged();
    view_->setFocus();
}

void TemperatureWindow::cmdPrevCycle_Click() { view_->showPrevious(); }
void TemperatureWindow::cmdNextCycle_Click() { view_->showNext(); }

void TemperatureWindow::shownChanged() {
    const int n = static_cast<int>(view_->cycles().size());
    // Example with 3 cycles: at index 0 only Next is enabled, at 2 only Previous, and at 1 both.
    cmdPrevCycle_->setEnabled(view_->shown() > 0);
    cmdNextCycle_->setEnabled(view_->shown() >= 0 && view_->shown() < n - 1);
}

}  // namespace velmora::gui
