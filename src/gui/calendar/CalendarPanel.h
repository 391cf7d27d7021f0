#pragma once
// The month calendar with its navigation: picCalendar, cboMonth, cboYear, cmdPrev,
// cmdNext and the day menu mnuDay.
#include <QWidget>

#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;

namespace velmora::gui {

class MonthView;
class PauseMenu;

class CalendarPanel : public QWidget {
    Q_OBJECT
public:
    CalendarPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    MonthView* view() const { return view_; }
    QComboBox* monthCombo() const { return cboMonth_; }
    QComboBox* yearCombo() const { return cboYear_; }
    QMenu* dayMenu() const { return mnuDay_; }

    // Start-up: years this year - 50 to + 50, the month names, both showing today's month.
    void fillCombos(const Date& today);

    // Goes to date as a click on its cell would, the selectors following. False, with
    // nothing moved, when the date lies outside the years 1 to 9999 or a panel cannot
    // store a pending edit (both are told to the user).
    bool showDate(const Date& date);

public slots:
    void cboMonth_Click();
    void cboYear_Click();
    void cboYear_Validate();
    void cmdNext_Click();
    void cmdPrev_Click();
    void picCalendar_KeyDown(int key);
    void picCalendar_MouseDown(Qt::MouseButton button, double x, double y, QPoint globalPos);
    void picCalendar_MouseMove(double x, double y);
    void mnuFirstDay_Click();
    void mnuMiddleDay_Click();
    void mnuLastDay_Click();
    void mnuIntercourse_Click();
    void mnuSigns_Click();
    // The day menu for the selected day, its entries checked as the day is marked.
    void showDayMenu(QPoint globalPos);

private:
    // The month choice: (year, month) with the selected day kept within the month.
    bool showMonth(int year, int month);
    // The selectors show the shown month and year again.
    void showSelectors();
    // A year outside 1 to 9999, or a year text that is no year: said, and undone.
    void refuseYear();
    void toggleKind(int kind);
    void afterMarkChange(bool saved, bool statistics);

    AppState& state_;
    MainFrame& frame_;
    MonthView* view_;
    QComboBox* cboMonth_;
    QComboBox* cboYear_;
    QPushButton* cmdPrev_;
    QPushButton* cmdNext_;
    QMenu* mnuDay_;
    QAction* mnuFirstDay_;
    QAction* mnuMiddleDay_;
    QAction* mnuLastDay_;
    QAction* mnuIntercourse_;
    QAction* mnuSigns_;
    PauseMenu* pauseMenu_;
    int lastTipCell_ = -2;
};

}  // namespace velmora::gui
