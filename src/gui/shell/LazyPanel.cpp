#include "gui/shell/LazyPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace velmora::gui {

LazyPanel::LazyPanel(AppState& state, MainFrame& frame, QString caption, Make make, QWidget* parent)
    : Panel(state, frame, parent), caption_(std::move(caption)), make_(std::move(make)) {
    setObjectName(QStringLiteral("lazy") + caption_);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

Panel& LazyPanel::panel() {
    if (panel_) return *panel_;
    panel_ = make_();
    layout_->addWidget(panel_);
    // Shown now, not at the next turn of the event loop: the tab may be painted before it.
    panel_->show();
    // What the start-up gave the other panels, in the same order; the selected day is the
    // one painted last. Whether the tab is the one shown is said by tabShown.
    if (prepared_) panel_->prepare();
    if (startedUp_) panel_->startUp();
    if (state_.loaded) panel_->selectedDayPainted(false);
    // Captions set just now change the panel's layout: laid out before it is first painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return *panel_;
}

void LazyPanel::prepare() {
    prepared_ = true;
    if (panel_) panel_->prepare();
}

void LazyPanel::startUp() {
    startedUp_ = true;
    if (panel_) panel_->startUp();
}

void LazyPanel::buildMonth(int month, int year) {
    if (panel_) panel_->buildMonth(month, year);
}

void LazyPanel::selectedDayPainted(bool activeTab) {
    if (panel_) panel_->selectedDayPainted(activeTab);
}

void LazyPanel::monthChosen() {
    if (panel_) panel_->monthChosen();
}

void LazyPanel::daySelected() {
    if (panel_) panel_->daySelected();
}

void LazyPanel::tabShown() { panel().tabShown(); }

// A panel not yet built holds no edit: nothing to store, nothing to keep the user.
bool LazyPanel::finishPendingEdits() { return !panel_ || panel_->finishPendingEdits(); }

bool LazyPanel::leaveTab() { return !panel_ || panel_->leaveTab(); }

void LazyPanel::closing() {
    if (panel_) panel_->closing();
}

void LazyPanel::alarmCheck() {
    if (panel_) panel_->alarmCheck();
}

// A panel built later reads the files as they are then.
void LazyPanel::externalChange() {
    if (panel_) panel_->externalChange();
}

}  // namespace velmora::gui
