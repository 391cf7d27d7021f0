/*
 * Shows at most one cycle alert a day in a reminder window. check() stops when alarm checks are
 * paused, when today's alert was already shown, when both alert switches are off, when the marks
 * cannot be read, or when no alert text applies for today. Otherwise it notes today in memory and,
 * if the storage is writable, in the settings file, and then opens a ReminderWindow that uses the
 * notifier's one AlarmSound.
 */
#include "gui/statistic/CycleAlertNotifier.h"

#include "core/calendar/CycleAlerts.h"
#include "core/calendar/CycleInsight.h"
#include "core/signs/SignsReading.h"
#include "core/storage/WriteAccess.h"
#include "gui/events/AlarmSound.h"
#include "gui/events/ReminderWindow.h"

namespace velmora::gui {

CycleAlertNotifier::CycleAlertNotifier(AppState& state, MainFrame& frame, QObject* parent)
    : QObject(parent), state_(state), frame_(frame), sound_(new AlarmSound(this)) {}

// QPointer reads null once the window is destroyed, and deleting null does nothing.
CycleAlertNotifier::~CycleAlertNotifier() { delete window_.data(); }

ReminderWindow* CycleAlertNotifier::shown() const { return window_.data(); }

void CycleAlertNotifier::check(int cycles) {
    if (state_.alarmCheckPaused) return;
    const Date today = state_.today();
    if (shownOn_ == today) return;
    AlertSettings settings = AlertSettings::Load(state_.settingsFile());
    if (!settings.late && !settings.near) return;
    CycleInsight insight;
    if (!LoadCycleInsight(state_.storage, cycles, state_.pauses, today, insight)) return;
    SignsForecast signs;
    ApplySignsForecast(state_.storage, insight, signs);  // the alerts follow the forecast the calendar shows
    const auto text = CycleAlertText(insight.current, settings, today);
    if (!text) return;
    // Set before the save, so a failed write still limits the alert to once today.
    shownOn_ = today;
    // In a read-only folder the day is kept in memory only: nothing to write, nothing to tell.
    if (WhyNotWritable(state_.storage).empty() && !AlertSettings::SaveShownOn(state_.settingsFile(), today))
        frame_.reportWriteFailure(QString::fromStdString(state_.settingsFile().string()));
    auto* w = new ReminderWindow(state_, none_, *sound_);
    window_ = w;
    connect(w, &ReminderWindow::soundWriteFailed, this,
            [this](const QString& file) { frame_.reportWriteFailure(file); });
    w->showNotice(QString::fromStdString(*text));
}

}  // namespace velmora::gui
