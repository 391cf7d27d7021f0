/*
 * Wraps the texts panel in the group box frmDiary and puts a DayPanel in a "Selected day" box
 * beneath it, then forwards nearly every Panel call to the texts panel. prepare,
 * selectedDayPainted and externalChange also refresh the day panel. The frame's title is rebuilt
 * in two places: when a day is painted, which also stores the long date in longDate_, and when
 * frmDiary is resized, which the tab learns by filtering the frame's events. A resize reuses the
 * date stored by the last selectedDayPainted.
 */
#include "gui/diary/DiaryTab.h"

#include <QDate>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLocale>
#include <QVBoxLayout>

#include "core/diary/DiaryCaption.h"
#include "gui/calendar/DayPanel.h"

namespace velmora::gui {

namespace {
// Room the frame keeps beside its title (the indent and the line ends).
constexpr int kTitleMargin = 24;
}  // namespace

DiaryTab::DiaryTab(AppState& state, MainFrame& frame, Panel& texts, QWidget* parent)
    : Panel(state, frame, parent), texts_(texts) {
    setObjectName(QStringLiteral("tabDiary"));
    frmDiary_ = new QGroupBox(this);
    frmDiary_->setObjectName(QStringLiteral("frmDiary"));
    // Lets eventFilter see frmDiary's resizes so that the title is refitted to each new width.
    frmDiary_->installEventFilter(this);
    auto* inner = new QVBoxLayout(frmDiary_);
    // The texts panel comes in by reference; making frmDiary its Qt parent ties its lifetime to
    // the frame.
    texts_.setParent(frmDiary_);
    inner->addWidget(&texts_);
    auto* dayFrame = new QGroupBox(QStringLiteral("Selected day"), this);
    dayFrame->setObjectName(QStringLiteral("frmDay"));
    auto* dayLayout = new QVBoxLayout(dayFrame);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    dayPanel_ = new DayPanel(state, frame, dayFrame);
    dayLayout->addWidget(dayPanel_);

    auto* layout = new QVBoxLayout(this);
    // Stretch 1 against 0: frmDiary takes all spare height and the day box keeps its natural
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
    // The date becomes the current locale's long format; showCaption reuses this string on later
    // resizes.
    longDate_ = QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat);
    showCaption();
    dayPanel_->showDay(state_.selectedDay);
    texts_.selectedDayPainted(activeTab);
}

void DiaryTab::showCaption() {
    // The title is drawn bold by some styles: measured bold, it fits whatever the style.
    QFont bold = frmDiary_->font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    // Width function handed to DiaryFrameCaption, which can then try candidate titles against the
    // real font.
    const TextWidth measure = [&metrics](std::string_view s) {
        return metrics.horizontalAdvance(QString::fromUtf8(s.data(), qsizetype(s.size())));
    };
    frmDiary_->setTitle(
        QString::fromStdString(DiaryFrameCaption(longDate_.toStdString(), measure, frmDiary_->width() - kTitleMargin)));
}

bool DiaryTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frmDiary_ && event->type() == QEvent::Resize) showCaption();
    // The resize is only observed, never swallowed, so the frame still lays itself out.
    return Panel::eventFilter(watched, event);
}

void DiaryTab::monthChosen() { texts_.monthChosen(); }

void DiaryTab::daySelected() { texts_.daySelected(); }
void DiaryTab::tabShown() { texts_.tabShown(); }
bool DiaryTab::finishPendingEdits() { return texts_.finishPendingEdits(); }
bool DiaryTab::leaveTab() { return texts_.leaveTab(); }
void DiaryTab::externalChange() {
    // An outside change can alter the selected day's marks, so the day panel is redrawn as well as
    // the texts.
    dayPanel_->showDay(state_.selectedDay);
    texts_.externalChange();
}
void DiaryTab::closing() { texts_.closing(); }

}  // namespace velmora::gui
