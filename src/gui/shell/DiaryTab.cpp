#include "gui/shell/DiaryTab.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "gui/calendar/DayPanel.h"

namespace velmora::gui {

DiaryTab::DiaryTab(AppState& state, MainFrame& frame, Panel* texts, QWidget* parent)
    : Panel(state, frame, parent), texts_(texts) {
    setObjectName(QStringLiteral("tabDiary"));
    frmDiary_ = new QGroupBox(this);
    frmDiary_->setObjectName(QStringLiteral("frmDiary"));
    auto* inner = new QVBoxLayout(frmDiary_);
    if (texts_) {
        texts_->setParent(frmDiary_);
        inner->addWidget(texts_);
    } else {
        auto* waiting = new QLabel(QStringLiteral("Diary and plan texts of the selected day"), frmDiary_);
        waiting->setAlignment(Qt::AlignCenter);
        waiting->setEnabled(false);
        inner->addWidget(waiting);
    }
    auto* dayFrame = new QGroupBox(QStringLiteral("Selected day"), this);
    dayFrame->setObjectName(QStringLiteral("frmDay"));
    auto* dayLayout = new QVBoxLayout(dayFrame);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    dayPanel_ = new DayPanel(state, frame, dayFrame);
    dayLayout->addWidget(dayPanel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmDiary_, 1);
    layout->addWidget(dayFrame, 0);
}

void DiaryTab::prepare() {
    dayPanel_->fillCombos();
    if (texts_) texts_->prepare();
}

void DiaryTab::startUp() {
    if (texts_) texts_->startUp();
}

void DiaryTab::buildMonth(int month, int year) {
    if (texts_) texts_->buildMonth(month, year);
}

void DiaryTab::selectedDayPainted(bool activeTab) {
    const Date& d = state_.selectedDate;
    const QString longDate = QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat);
    frmDiary_->setTitle(QStringLiteral("Plan ") + QString(25, ' ') + longDate + QString(25, ' ') +
                        QStringLiteral("Diary"));
    dayPanel_->showDay(state_.selectedDay);
    if (texts_) texts_->selectedDayPainted(activeTab);
}

void DiaryTab::monthChosen() {
    if (texts_) texts_->monthChosen();
}
void DiaryTab::daySelected() {
    if (texts_) texts_->daySelected();
}
void DiaryTab::tabShown() {
    if (texts_) texts_->tabShown();
}
void DiaryTab::finishPendingEdits() {
    if (texts_) texts_->finishPendingEdits();
}
void DiaryTab::closing() {
    if (texts_) texts_->closing();
}

}  // namespace velmora::gui
