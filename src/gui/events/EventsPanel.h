#pragma once
// The "Events" tab: frmEvents with the selected day's events (lstEvents) and the fields of
// the selected event, lstDates with the month's events in the list area, the alarm check
// and the description suggestions.
#include <QList>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "core/events/Events.h"
#include "gui/shell/Panel.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace velmora::gui {

class AlarmSound;
class ReminderWindow;

// The index of the first entry whose text, trimmed and upper-cased, equals text trimmed
// and upper-cased; -1 when none does or the list is empty.
int FindComboItem(const QComboBox* combo, const QString& text);

// A time box's default: the hour after now followed by ":00", without a leading zero.
QString NextFullHour(const DateTime& now);

// Event font colours are stored as the platform's colour number: red in the low byte.
QColor ColourOfNumber(std::int32_t number);
std::int32_t NumberOfColour(const QColor& colour);
// The font object of an event as a QFont, and back.
QFont QFontOf(const EventFont& font);
EventFont EventFontOf(const QFont& font);

class EventsPanel : public Panel {
    Q_OBJECT
public:
    EventsPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);
    ~EventsPanel() override;

    QString caption() const override { return QStringLiteral("Events"); }
    void prepare() override;
    void startUp() override;
    void buildMonth(int month, int year) override;
    void selectedDayPainted(bool activeTab) override;
    void monthChosen() override;
    void daySelected() override;
    void tabShown() override;
    void finishPendingEdits() override;
    void closing() override;
    void alarmCheck() override;

    EventStore& events() { return events_; }
    AlarmSound& sound() { return *sound_; }
    // The reminder windows still open, oldest first.
    QList<ReminderWindow*> reminders() const;
    // Editing an event (Add or Edit pressed, not yet saved or cancelled).
    bool editing() const { return editing_; }
    // The description's tag: the lstEvents row being edited, as text.
    const QString& descriptionTag() const { return descriptionTag_; }
    // The focus marker kept in lblDescription's tag: "got" or "".
    const QString& focusMarker() const { return focusMarker_; }
    const QString& noteTag() const { return noteTag_; }

    // Operations other parts of the window call.
    void FillEventList(const Date& date);
    void ShowEventDetails();
    void FillMonthEventList();
    void SelectMonthEventRow();
    void LockEventPanel();
    void StoreEventFields(const Date& date, int row);
    bool ConfirmSaveEvent();

public slots:
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdEventFont_Click();
    void mnuFont_Click();
    void lstEvents_Click();
    void lstDates_DblClick();
    void chkTime_Click();
    void chkAlarm_Click();
    void chkRepeat_Click();
    void chkAdvance_Click();
    void chkUseFont_Click();
    void Command1_Click();
    void Command2_Click();
    void cmbDescription_Change();
    void cmbDescription_Click();
    void txtEventNote_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showDetails(bool shown);
    void showDependentFields();
    void setEditable(bool editable);
    void setButtonCaptions(const QString& save, const QString& remove);
    // The question asked when the user leaves an unsaved edit: Yes saves, No cancels.
    void leaveEdit();
    // Asks a Yes/No question (No is the default) with the alarm check paused.
    bool askYesNo(const QString& text, const QString& title);
    int selectedRow() const;
    int itemIndexOfRow(int row) const;
    void rewriteSelectedRow();
    void fillDayFonts();
    void watchCalendar();
    // Keeps the event being edited across a rebuild of MonthEvents.
    void keepEditedItem(int row, const EventItem& before);
    void checkNumberField(QLineEdit* field);
    bool handleDescriptionKey(QKeyEvent* event);
    void selectRow(int row);
    void openReminder(int index);
    void setSampleFont(const QFont& font, const QColor& colour);
    std::filesystem::path descriptionsFile() const;

    EventStore events_;
    AlarmSound* sound_;
    QList<QPointer<ReminderWindow>> reminders_;
    std::vector<std::string> descriptions_;  // cmbDescription's list, as stored bytes

    QGroupBox* frmEvents_ = nullptr;
    QListWidget* lstEvents_ = nullptr;
    QListWidget* lstDates_ = nullptr;
    QLabel* lblDescription_ = nullptr;
    QComboBox* cmbDescription_ = nullptr;
    QLabel* lblFrequency_ = nullptr;
    QComboBox* cmbEvents_ = nullptr;
    QLabel* lblFromDate_ = nullptr;
    QCheckBox* chkTime_ = nullptr;
    QLabel* lblTime_ = nullptr;
    QLineEdit* txtTime_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QCheckBox* chkAlarm_ = nullptr;
    QLabel* lblAlarm_ = nullptr;
    QComboBox* cmbRemind_ = nullptr;
    QCheckBox* chkRepeat_ = nullptr;
    QLabel* lblRepeat_ = nullptr;
    QLineEdit* txtRepeat_ = nullptr;
    QLabel* lblOnce_ = nullptr;
    QCheckBox* chkAdvance_ = nullptr;
    QLabel* lblAdvance_ = nullptr;
    QLineEdit* txtAdvance_ = nullptr;
    QLabel* lblDays_ = nullptr;
    QCheckBox* chkUseFont_ = nullptr;
    QLabel* lblSFont_ = nullptr;
    QPushButton* cmdEventFont_ = nullptr;
    QLabel* lblEventFont_ = nullptr;
    QLabel* lblNote_ = nullptr;
    QPlainTextEdit* txtEventNote_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QMenu* mnuEvents_ = nullptr;
    QAction* mnuAdd_ = nullptr;
    QAction* mnuEdit_ = nullptr;
    QAction* mnuDelete_ = nullptr;
    QAction* mnuFont_ = nullptr;

    // Edit-state marks (the controls' tags).
    QString descriptionTag_;
    QString focusMarker_;
    QString noteTag_;

    bool editing_ = false;
    bool programChange_ = false;  // the program fills a field: not an edit
    bool saving_ = false;
    bool leaving_ = false;
    Date listDate_{0, 0, 0};  // the day lstEvents shows
    bool detailsShown_ = false;
    QList<QObject*> calendarControls_;  // the calendar's widgets: leaving an edit there asks first
};

}  // namespace velmora::gui
