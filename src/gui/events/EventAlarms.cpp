/*
 * Opens reminder windows for the due alarms of a shared EventList and keeps track of them.
 * alarmCheck asks DueAlarms which indices are due at the current second of the day and opens one
 * ReminderWindow for each. Every window shares the one AlarmSound and passes its soundWriteFailed
 * on as writeFailed. Windows are held through QPointer, so ones deleted elsewhere turn null; these
 * are dropped when the next window opens and skipped by reminders().
 */
#include "gui/events/EventAlarms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "core/events/Alarm.h"
#include "gui/events/AlarmSound.h"
#include "gui/events/ReminderWindow.h"
#include "gui/ui/CodePageText.h"

namespace velmora::gui {

EventAlarms::EventAlarms(AppState& state, EventList& todayEvents, QObject* parent)
    : QObject(parent), state_(state), todayEvents_(todayEvents), sound_(new AlarmSound(this)) {}

// Deleting a null QPointer's data does nothing, so windows already gone are skipped.
EventAlarms::~EventAlarms() {
    // The windows point into TodayEvents, which ends with the panel.
    for (const QPointer<ReminderWindow>& w : reminders_) delete w.data();
}

void EventAlarms::alarmCheck() {
    if (state_.alarmCheckPaused) return;
    // Pending events may open a modal window that sets the pause flag, so the flag is checked
    // again before any reminder opens.
    QCoreApplication::processEvents();
    if (state_.alarmCheckPaused) return;
    const int now = SecondsOfDay(state_.clock());
    for (int i : DueAlarms(todayEvents_, now)) openReminder(i);
}

void EventAlarms::openReminder(int index) {
    // Drops the entries of deleted windows, so the offset below counts only windows still alive.
    reminders_.removeAll(QPointer<ReminderWindow>());
    const EventItem& item = todayEvents_[index];
    auto* w = new ReminderWindow(state_, todayEvents_, *sound_);
    w->ItemIndex = index;
    w->setEventText(FromCodePage(std::string(TrimView(item.time))) + QStringLiteral("  ") + FromCodePage(item.text));
    connect(w, &ReminderWindow::soundWriteFailed, this, &EventAlarms::writeFailed);
    // Several windows at once stand a little apart, so that each can be seen.
    w->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The offset cycles through eight places. With two windows already held, the new one sits
        // 56 px right of and below centre; the ninth starts over at the centre.
        const int step = 28 * static_cast<int>(reminders_.size() % 8);
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2) + QPoint(step, step));
    }
    reminders_.append(w);
    w->Form_Load();
}

QList<ReminderWindow*> EventAlarms::reminders() const {
    QList<ReminderWindow*> open;
    // Windows that still exist but are hidden are left out.
    for (const QPointer<ReminderWindow>& w : reminders_)
        if (w && w->isVisible()) open.append(w.data());
    return open;
}

}  // namespace velmora::gui
