#pragma once
// The "Events" tab: frmEvents with the selected day's events (lstEvents), the fields of the
// selected event and the Add, Edit/Save and Delete/Cancel buttons, and lstDates with the
// month's events in the list area. The panel owns the edit cycle: viewing, editing, and
// the question asked when the user leaves an unsaved edit.
#include <QList>
#include <QString>
#include <filesystem>
#include <memory>

#include "core/events/Events.h"
#include "gui/frame/Panel.h"

class QAction;
class QGroupBox;
class QListWidget;
class QMenu;
class QPushButton;

namespace velmora::gui {

class DescriptionSuggestions;
class EventAlarms;
class EventFields;
class ReminderWindow;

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
    bool finishPendingEdits() override;
    void closing() override;
    void alarmCheck() override;
    void externalChange() override;

    EventStore& events() { return events_; }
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
    void mnuFont_Click();
    void lstEvents_Click();
    void lstDates_DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setButtonCaptions(const QString& save, const QString& remove);
    // The question asked when the user leaves an unsaved edit: Yes saves, No cancels.
    void leaveEdit();
    // Asks a Yes/No question (No is the default) with the alarm check paused.
    bool askYesNo(const QString& text, const QString& title);
    int selectedRow() const;
    int itemIndexOfRow(int row) const;
    void selectRow(int row);
    void rewriteSelectedRow();
    void watchCalendar();
    // Keeps the event being edited across a rebuild of MonthEvents.
    void keepEditedItem(int row, const EventItem& before);
    std::filesystem::path descriptionsFile() const;

    EventStore events_;
    std::unique_ptr<EventAlarms> alarms_;  // before events_ ends: its windows point into TodayEvents

    QGroupBox* frmEvents_ = nullptr;
    QListWidget* lstEvents_ = nullptr;
    QListWidget* lstDates_ = nullptr;
    EventFields* fields_ = nullptr;
    DescriptionSuggestions* suggestions_ = nullptr;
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
    bool saving_ = false;
    bool leaving_ = false;
    Date listDate_{0, 0, 0};            // the day lstEvents shows
    QList<QObject*> calendarControls_;  // the calendar's widgets: leaving an edit there asks first
};

}  // namespace velmora::gui
