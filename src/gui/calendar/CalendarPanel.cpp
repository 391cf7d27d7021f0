/*
 * Drives month navigation and day selection for the calendar grid, keeping the shared AppState and
 * the two selectors in step. A move comes from the buttons, the selectors, the keys or a click.
 * Each one first asks the frame to finish pending edits. It then updates shownMonth, shownYear,
 * selectedDay and selectedDate, resets the selectors with their signals blocked, has the frame
 * repaint the month, and tells every panel through monthChosen or daySelected. Year text that does
 * not parse, or a move outside the accepted years, goes through refuseYear, which restores the
 * selectors and shows a message. The day menu's toggles write marks through state_.marks and
 * report a failed write with the diary file's path.
 */
#include "gui/calendar/CalendarPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "core/calendar/MonthNavigation.h"
#include "gui/calendar/MonthView.h"
#include "gui/calendar/PauseMenu.h"
#include "gui/frame/Panel.h"
#include "gui/signs/MonthSigns.h"
#include "gui/signs/SignsSheet.h"
#include "gui/ui/AccessibleNames.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
// The view and the panel share this fixed size, and the navigation row is placed inside the view
// at its bottom, so the panel needs no extra room for it.
constexpr int kViewWidth = 420;
constexpr int kViewHeight = 372;

// Maps Qt key codes to the calendar's own keys; every key not listed becomes Other, which
// picCalendar_KeyDown ignores.
CalendarKey KeyOf(int key) {
    switch (key) {
        case Qt::Key_Right:
            return CalendarKey::Right;
        case Qt::Key_Left:
            return CalendarKey::Left;
        case Qt::Key_Up:
            return CalendarKey::Up;
        case Qt::Key_Down:
            return CalendarKey::Down;
        case Qt::Key_Home:
            return CalendarKey::Home;
        case Qt::Key_End:
            return CalendarKey::End;
        case Qt::Key_PageUp:
            return CalendarKey::PageUp;
        case Qt::Key_PageDown:
            return CalendarKey::PageDown;
        case Qt::Key_Escape:
            return CalendarKey::Escape;
        default:
            return CalendarKey::Other;
    }
}
}  // namespace

CalendarPanel::CalendarPanel(AppState& state, MainFrame& frame, QWidget* parent)
    : QWidget(parent), state_(state), frame_(frame) {
    setObjectName(QStringLiteral("calendarPanel"));
    view_ = new MonthView(state_, this);
    view_->setGeometry(0, 0, kViewWidth, kViewHeight);
    setFixedSize(kViewWidth, kViewHeight);

    // The navigation sits in the band the grid leaves free under its six rows.
    const int band = 312;
    // The navigation row starts at band + 14 = 326 and is 26 pixels high, so it ends at 352,
    // inside the 372-pixel view.
    cmdPrev_ = new QPushButton(QStringLiteral("<<"), view_);
    cmdPrev_->setObjectName(QStringLiteral("cmdPrev"));
    cmdPrev_->setToolTip(QStringLiteral("Previous month"));
    cmdPrev_->setGeometry(10, band + 14, 44, 26);
    cboMonth_ = new QComboBox(view_);
    cboMonth_->setObjectName(QStringLiteral("cboMonth"));
    NameComboBox(cboMonth_, QStringLiteral("Month"));
    cboMonth_->setGeometry(72, band + 14, 150, 26);
    cboYear_ = new QComboBox(view_);
    cboYear_->setObjectName(QStringLiteral("cboYear"));
    cboYear_->setEditable(true);
    // NoInsert keeps a typed year out of the list; the typed text is read back through currentText
    // and checked by ParseYearText instead.
    cboYear_->setInsertPolicy(QComboBox::NoInsert);
    NameComboBox(cboYear_, QStringLiteral("Year"));
    cboYear_->setGeometry(232, band + 14, 90, 26);
    cmdNext_ = new QPushButton(QStringLiteral(">>"), view_);
    cmdNext_->setObjectName(QStringLiteral("cmdNext"));
    cmdNext_->setToolTip(QStringLiteral("Next month"));
    cmdNext_->setGeometry(340, band + 14, 44, 26);
    // With TabFocus the buttons can be reached with Tab, but a mouse click on them does not take
    // the keyboard focus, so it stays where it was.
    for (QWidget* w : {static_cast<QWidget*>(cmdPrev_), static_cast<QWidget*>(cmdNext_)})
        w->setFocusPolicy(Qt::TabFocus);

    mnuDay_ = new QMenu(this);
    mnuDay_->setObjectName(QStringLiteral("mnuDay"));
    // Each mark entry is checkable so that showDayMenu can tick the ones the selected day already
    // has.
    auto addToggle = [this](const char* name, const QString& text) {
        QAction* a = mnuDay_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        return a;
    };
    mnuFirstDay_ = addToggle("mnuFirstDay", QStringLiteral("&First day of menstruation"));
    mnuMiddleDay_ = addToggle("mnuMiddleDay", QStringLiteral("&Day of menstruation"));
    mnuLastDay_ = addToggle("mnuLastDay", QStringLiteral("&Last day of menstruation"));
    mnuIntercourse_ = addToggle("mnuIntercourse", QStringLiteral("&Intercourse"));
    mnuDay_->addSeparator();
    mnuSigns_ = mnuDay_->addAction(QStringLiteral("Body &signs\u2026"));
    mnuSigns_->setObjectName(QStringLiteral("mnuSigns"));
    pauseMenu_ = new PauseMenu(state_, frame_, mnuDay_);

    // The month box reacts to any index change, the year box only to a pick from its list or to
    // finishing a typed entry; changes made by code happen under QSignalBlocker, so none of these
    // fire then.
    connect(cboMonth_, &QComboBox::currentIndexChanged, this, &CalendarPanel::cboMonth_Click);
    connect(cboYear_, &QComboBox::activated, this, &CalendarPanel::cboYear_Click);
    connect(cboYear_->lineEdit(), &QLineEdit::editingFinished, this, &CalendarPanel::cboYear_Validate);
    connect(cmdNext_, &QPushButton::clicked, this, &CalendarPanel::cmdNext_Click);
    connect(cmdPrev_, &QPushButton::clicked, this, &CalendarPanel::cmdPrev_Click);
    connect(view_, &MonthView::keyDown, this, &CalendarPanel::picCalendar_KeyDown);
    connect(view_, &MonthView::mouseDown, this, &CalendarPanel::picCalendar_MouseDown);
    connect(view_, &MonthView::mouseMoved, this, &CalendarPanel::picCalendar_MouseMove);
    connect(view_, &MonthView::dayMenuKey, this, &CalendarPanel::showDayMenu);
    connect(mnuFirstDay_, &QAction::triggered, this, &CalendarPanel::mnuFirstDay_Click);
    connect(mnuMiddleDay_, &QAction::triggered, this, &CalendarPanel::mnuMiddleDay_Click);
    connect(mnuLastDay_, &QAction::triggered, this, &CalendarPanel::mnuLastDay_Click);
    connect(mnuIntercourse_, &QAction::triggered, this, &CalendarPanel::mnuIntercourse_Click);
    connect(mnuSigns_, &QAction::triggered, this, &CalendarPanel::mnuSigns_Click);
}

// The year list runs from today.year - 50 to today.year + 50, which is 101 entries, so index 50 is
// today's year; signals are blocked so that filling does not start a repaint.
void CalendarPanel::fillCombos(const Date& today) {
    const QSignalBlocker b1(cboYear_), b2(cboMonth_);
    cboYear_->clear();
    for (int y = today.year - 50; y <= today.year + 50; ++y) cboYear_->addItem(QString::number(y));
    cboYear_->setCurrentIndex(50);
    cboMonth_->clear();
    const QLocale locale;
    for (int m = 1; m <= 12; ++m) cboMonth_->addItem(locale.standaloneMonthName(m, QLocale::LongFormat));
    cboMonth_->setCurrentIndex(today.month - 1);
}

void CalendarPanel::cboMonth_Click() {
    // Ignored before data is loaded and while the month box has no current entry (index -1).
    if (!state_.loaded || cboMonth_->currentIndex() < 0) return;
    const auto year = ParseYearText(cboYear_->currentText().toStdString());
    // An unparseable year restores both selectors from the state and tells the user; nothing
    // moves.
    if (!year) return refuseYear();
    showMonth(*year, cboMonth_->currentIndex() + 1);
}

void CalendarPanel::cboYear_Click() { cboMonth_Click(); }

void CalendarPanel::cboYear_Validate() {
    if (!state_.loaded) return;
    // Leaving the box with the year already shown changes nothing.
    const auto year = ParseYearText(cboYear_->currentText().toStdString());
    if (year && *year == state_.shownYear) return;
    cboMonth_Click();
}

void CalendarPanel::cmdNext_Click() {
    const auto year = ParseYearText(cboYear_->currentText().toStdString());
    if (!year) return refuseYear();
    // NextMonth works from the month the selectors show, not from state_; an empty result is
    // refused like an unparseable year.
    const auto next = NextMonth(*year, cboMonth_->currentIndex() + 1);
    if (!next) return refuseYear();
    showMonth(next->year, next->month);
}

void CalendarPanel::cmdPrev_Click() {
    const auto year = ParseYearText(cboYear_->currentText().toStdString());
    if (!year) return refuseYear();
    // Same as cmdNext_Click in the other direction, with the same refusal for an empty result.
    const auto previous = PreviousMonth(*year, cboMonth_->currentIndex() + 1);
    if (!previous) return refuseYear();
    showMonth(previous->year, previous->month);
}

bool CalendarPanel::showMonth(int year, int month) {
    // A panel that cannot store its pending edit keeps the month where it is; the selectors are
    // reset because they may already show the user's new choice.
    if (!frame_.finishPendingEdits()) {
        showSelectors();
        return false;
    }
    // The selected day survives the move, within the new month's length.
    state_.shownMonth = month;
    state_.shownYear = year;
    // Clamping keeps the day valid: day 31 moving to a 30-day month becomes day 30, while day 15
    // stays 15.
    state_.selectedDay = std::clamp(state_.selectedDay, 1, DaysInMonth(month, year));
    state_.selectedDate = Date{year, month, state_.selectedDay};
    showSelectors();
    frame_.PaintMonth(month, year);
    // Panels are told after the repaint, so they already find the new month in state_.
    frame_.forEachPanel([](Panel& p) { p.monthChosen(); });
    return true;
}

bool CalendarPanel::showDate(const Date& date) {
    // The date is refused before any pending edit is finished, so an out-of-range date never makes
    // other panels store.
    if (!date.valid() || date.year < kFirstYear || date.year > kLastYear) {
        refuseYear();
        return false;
    }
    if (!frame_.finishPendingEdits()) {
        showSelectors();
        return false;
    }
    // Computed before state_ changes, so monthChosen goes out only when the date leaves the shown
    // month; daySelected is sent in every case.
    const bool otherMonth = date.month != state_.shownMonth || date.year != state_.shownYear;
    state_.selectedDate = date;
    state_.selectedDay = date.day;
    state_.shownMonth = date.month;
    state_.shownYear = date.year;
    showSelectors();
    frame_.PaintMonth(date.month, date.year);
    if (otherMonth) frame_.forEachPanel([](Panel& p) { p.monthChosen(); });
    frame_.forEachPanel([](Panel& p) { p.daySelected(); });
    return true;
}

void CalendarPanel::showSelectors() {
    // The selectors follow the grid; their own handlers would only paint it again.
    const QSignalBlocker b1(cboYear_), b2(cboMonth_);
    const QString year = QString::number(state_.shownYear);
    const int listed = cboYear_->findText(year);
    // A year beyond the listed ±50 range has no entry; the index then stays as it was and only the
    // edit text shows the year.
    if (listed >= 0) cboYear_->setCurrentIndex(listed);
    cboYear_->setEditText(year);
    cboMonth_->setCurrentIndex(state_.shownMonth - 1);
}

void CalendarPanel::refuseYear() {
    // The selectors are restored before the message, so they no longer show the refused year while
    // the message is up.
    showSelectors();
    MessageBox::show(window(),
                     QStringLiteral("The calendar shows the years %1 to %2: please choose a year between them.")
                         .arg(kFirstYear)
                         .arg(kLastYear));
}

void CalendarPanel::picCalendar_KeyDown(int key) {
    const CalendarKey k = KeyOf(key);
    // The page keys reuse the month buttons' handlers, so they move relative to what the selectors
    // show and are refused in the same way.
    if (k == CalendarKey::PageUp) return cmdNext_Click();
    if (k == CalendarKey::PageDown) return cmdPrev_Click();
    // Escape hides the whole window through the frame.
    if (k == CalendarKey::Escape) return frame_.hideWindow();
    if (k == CalendarKey::Other) return;
    // The remaining keys (arrows, Home, End) get a target date from the current selection. An
    // empty target is refused with the year message, and a target in another month also moves the
    // month through showDate.
    const auto target = KeyTarget(k, state_.selectedDate, state_.shownMonth, state_.shownYear);
    if (!target) return refuseYear();
    showDate(*target);
}

void CalendarPanel::picCalendar_MouseDown(Qt::MouseButton button, double x, double y, QPoint globalPos) {
    // Pending edits are finished before the hit test; if that fails, the selection stays where it
    // was.
    if (!frame_.finishPendingEdits()) return;
    const int cell = view_->grid().CellAt(x, y);
    if (cell < 0) return;
    // Blank cells around the month give days outside 1..daysInMonth and are ignored.
    const int day = CellToDay(cell, state_.firstColumnOffset);
    if (day < 1 || day > state_.daysInMonth) return;
    state_.selectedCell = cell;
    state_.selectedDay = day;
    state_.selectedDate = Date{state_.shownYear, state_.shownMonth, day};
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
    frame_.forEachPanel([](Panel& p) { p.daySelected(); });
    // The right button selects the day first, so the menu opens for the day that was clicked.
    if (button == Qt::RightButton) showDayMenu(globalPos);
}

void CalendarPanel::showDayMenu(QPoint globalPos) {
    // marks is indexed by the day of the shown month; intercourse counts as set when its text is
    // not blank after trimming spaces.
    const DayMarks& m = state_.marks[state_.selectedDay];
    mnuIntercourse_->setChecked(!TrimSpaces(m.intercourse).empty());
    mnuFirstDay_->setChecked(m.kind == kFirstDay);
    mnuMiddleDay_->setChecked(m.kind == kMiddleDay);
    mnuLastDay_->setChecked(m.kind == kLastDay);
    pauseMenu_->prepare(state_.selectedDate);
    mnuDay_->popup(globalPos);
}

void CalendarPanel::picCalendar_MouseMove(double x, double y) {
    const int cell = view_->grid().CellAt(x, y);
    // lastTipCell_ starts at -2, so the first move always gets past this check; after that the
    // tooltip is rebuilt only when the pointer enters another cell.
    if (cell == lastTipCell_) return;
    lastTipCell_ = cell;
    // Cleared first, so blank cells and places outside the grid show no tooltip.
    view_->setToolTip(QString());
    if (cell >= state_.firstColumnOffset && cell < state_.firstColumnOffset + state_.daysInMonth) {
        const int day = CellToDay(cell, state_.firstColumnOffset);
        QString tip = QString::fromStdString(state_.marks[day].status);
        // The status line and the signs tip are joined with a newline only when both are
        // non-empty.
        if (const QString signs = DaySignsTip(state_, day); !signs.isEmpty())
            tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + signs;
        view_->setToolTip(tip);
    }
}

void CalendarPanel::toggleKind(int kind) {
    // ToggleKind writes the mark and reports whether storing it succeeded.
    const bool saved = state_.marks.ToggleKind(state_.storage, state_.selectedDate, kind);
    afterMarkChange(saved, true);
}

void CalendarPanel::afterMarkChange(bool saved, bool statistics) {
    // A failed write is reported with the diary file's path, and the grid is still repainted from
    // state_.
    if (!saved) frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("diaryr.db").string()));
    // Only the menstruation toggles pass true; the intercourse toggle skips the cycle statistics
    // update.
    if (statistics) frame_.UpdateCycleStats();
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
}

void CalendarPanel::mnuFirstDay_Click() { toggleKind(kFirstDay); }
void CalendarPanel::mnuMiddleDay_Click() { toggleKind(kMiddleDay); }
void CalendarPanel::mnuLastDay_Click() { toggleKind(kLastDay); }

void CalendarPanel::mnuSigns_Click() { EditDaySigns(state_, frame_, state_.selectedDate); }

void CalendarPanel::mnuIntercourse_Click() {
    const bool saved = state_.marks.ToggleIntercourse(state_.storage, state_.selectedDate);
    afterMarkChange(saved, false);
}

}  // namespace velmora::gui
