#pragma once
// The late-period alert and the notice before the next period, in the reminder window
// the events use; at most one a day, never during a pause. Time comes from the
// program's clock, so tests call check() with a clock of their choosing.
#include <QObject>
#include <QPointer>
#include <optional>

#include "core/events/Events.h"
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

namespace velmora::gui {

class AlarmSound;
class ReminderWindow;

class CycleAlertNotifier : public QObject {
    Q_OBJECT
public:
    CycleAlertNotifier(AppState& state, MainFrame& frame, QObject* parent = nullptr);
    ~CycleAlertNotifier() override;

    // Shows today's alert when one is due; cycles is the count the statistics use.
    void check(int cycles);
    ReminderWindow* shown() const;

private:
    AppState& state_;
    MainFrame& frame_;
    AlarmSound* sound_;
    EventList none_;  // a notice stands for no event
    QPointer<ReminderWindow> window_;
    std::optional<Date> shownOn_;  // kept in memory too, should the settings file be read-only
};

}  // namespace velmora::gui
