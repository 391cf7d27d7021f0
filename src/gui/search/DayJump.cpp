/*
 * Moves the calendar to a given date. It updates the selection and the shown month in the shared
 * state, sets the year and month selectors with their signals blocked, paints once and notifies
 * every panel.
 */
#include "gui/search/DayJump.h"

#include <QComboBox>
#include <QWidget>

#include "gui/shell/Panel.h"

namespace velmora::gui {

void ShowDate(AppState& state, MainFrame& frame, const Date& date) {
    if (!date.valid()) return;
    // This is compared before the state is overwritten; afterwards the test would always be false.
    const bool otherMonth = date.month != state.shownMonth || date.year != state.shownYear;
    state.selectedDate = date;
    state.selectedDay = date.day;
    state.shownMonth = date.month;
    state.shownYear = date.year;
    // The selectors only follow here; the one paint below does the work their own
    // handlers would do again.
    if (QWidget* w = frame.window()) {
        auto* year = w->findChild<QComboBox*>(QStringLiteral("cboYear"));
        auto* month = w->findChild<QComboBox*>(QStringLiteral("cboMonth"));
        const QSignalBlocker b1(year), b2(month);
        if (year) year->setEditText(QString::number(date.year));
        // Months 1 to 12 map to combo rows 0 to 11.
        if (month) month->setCurrentIndex(date.month - 1);
    }
    frame.PaintMonth(date.month, date.year);
    // Panels get monthChosen only when the month or year changed, and always before daySelected.
    if (otherMonth) frame.forEachPanel([](Panel& p) { p.monthChosen(); });
    frame.forEachPanel([](Panel& p) { p.daySelected(); });
}

}  // namespace velmora::gui
