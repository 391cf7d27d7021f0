/*
 * Builds the diary tab from two parts: a texts panel it is given, placed inside the frmDiary
 * group, and a DayPanel for the selected day below it. Most hooks go straight on to the texts
 * panel. prepare also fills the day panel's combos, and selectedDayPainted retitles the group with
 * the selected date and shows that day in the day panel.
 */
#include "gui/shell/DiaryTab.h"

#include <QDate>
#include <QGroupBox>
#include <QLocale>
#include <QVBoxLayout>

#include "gui/calendar/DayPanel.h"

namespace velmora::gui {

DiaryTab::DiaryTab(AppState& state, MainFrame& frame, Panel& texts, QWidget* parent)
    : Panel(state, frame, parent), texts_(texts) {
    setObjectName(QStringLiteral("tabDiary"));
    frmDiary_ = new QGroupBox(this);
    frmDiary_->setObjectName(QStringLiteral("frmDiary"));
    auto* inner = new QVBoxLayout(frmDiary_);
    // Reparented: from here the group box holds the texts panel, and Qt deletes the panel with the
    // group.
    texts_.setParent(frmDiary_);
    inner->addWidget(&texts_);
    auto* dayFrame = new QGroupBox(QStringLiteral("Selected day"), this);
    dayFrame->setObjectName(QStringLiteral("frmDay"));
    auto* dayLayout = new QVBoxLayout(dayFrame);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    dayPanel_ = new DayPanel(state, frame, dayFrame);
    dayLayout->addWidget(dayPanel_);

    auto* layout = new QVBoxLayout(this);
    // Stretch 1 against 0: the diary group takes all spare height, and the day frame keeps its own
    // height.
    layout->addWidget(frmDiary_, 1);
    layout->addWidget(dayFrame, 0);
}

void DiaryTab::prepare() {
    dayPanel_->fillCombos();
    texts_.prepare();
}

void DiaryTab::startUp() { texts_.startUp(); }

void DiaryTab::buildMonth(int month, int year) { texts_.buildMonth(month, year); }

void DiaryTab::selectedDayPainted(bool activeTab) {
    const Date& d = state_.selectedDate;
    const QString longDate = QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat);
    frmDiary_->setTitle(QStringLiteral("Plan ") + QString(25, ' ') + longDate + QString(25, ' ') +
                        QStringLiteral("Diary"));
    dayPanel_->showDay(state_.selectedDay);
    texts_.selectedDayPainted(activeTab);
}

void DiaryTab::monthChosen() { texts_.monthChosen(); }

void DiaryTab::daySelected() { texts_.daySelected(); }
void DiaryTab::tabShown() { texts_.tabShown(); }
// Only the texts panel is asked; the day panel holds up neither saving nor leaving the tab.
bool DiaryTab::finishPendingEdits() { return texts_.finishPendingEdits(); }
bool DiaryTab::leaveTab() { return texts_.leaveTab(); }
void DiaryTab::closing() { texts_.closing(); }

}  // namespace velmora::gui
