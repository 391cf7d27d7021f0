#pragma once
// The alarm check of the Events tab: every 30 seconds each due alarm of TodayEvents opens
// a reminder window; the windows that are open are kept here.
#include <QList>
#include <QObject>
#include <QPointer>

#include "core/events/Events.h"
#include "gui/frame/AppState.h"

namespace velmora::gui {

class AlarmSound;
class ReminderWindow;

class EventAlarms : public QObject {
    Q_OBJECT
public:
    EventAlarms(AppState& state, EventList& todayEvents, QObject* parent = nullptr);
    ~EventAlarms() override;

    // The tick of the alarm timer: nothing while a modal window of the main window is open.
    void alarmCheck();
    // The reminder windows still open, oldest first.
    QList<ReminderWindow*> reminders() const;
    AlarmSound& sound() { return *sound_; }

signals:
    // A reminder could not write the sound switch to the settings file.
    void writeFailed(const QString& file);

private:
    void openReminder(int index);

    AppState& state_;
    EventList& todayEvents_;
    AlarmSound* sound_;
    QList<QPointer<ReminderWindow>> reminders_;
};

}  // namespace velmora::gui
