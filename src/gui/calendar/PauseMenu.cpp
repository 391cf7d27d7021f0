/*
 * Adds three pause entries to a day's context menu and carries each one out on the app state's
 * pause list. prepare() must run before the menu opens, so only the entries that fit the day are
 * visible; the click handlers then work on state_.selectedDate, not on the day given to prepare().
 * Every change goes through changed(), which saves the pauses to the settings file and then
 * redraws the cycle stats and the shown month.
 */
#include "gui/calendar/PauseMenu.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QMenu>

#include "gui/calendar/PauseKindDialog.h"

namespace velmora::gui {

// Parented to the menu, so this object is destroyed with it.
PauseMenu::PauseMenu(AppState& state, MainFrame& frame, QMenu* menu) : QObject(menu), state_(state), frame_(frame) {
    menu->addSeparator();
    auto add = [menu](const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuStartPause_ = add("mnuStartPause", QStringLiteral("Start &pause here\u2026"));
    mnuEndPause_ = add("mnuEndPause", QStringLiteral("&End pause here"));
    mnuRemovePause_ = add("mnuRemovePause", QStringLiteral("&Remove this pause"));
    connect(mnuStartPause_, &QAction::triggered, this, &PauseMenu::mnuStartPause_Click);
    connect(mnuEndPause_, &QAction::triggered, this, &PauseMenu::mnuEndPause_Click);
    connect(mnuRemovePause_, &QAction::triggered, this, &PauseMenu::mnuRemovePause_Click);
}

// A day covered by any pause offers End and Remove; a day no pause covers offers only Start.
void PauseMenu::prepare(const Date& day) {
    const bool paused = state_.pauses.Covers(DateToDayNumber(day));
    mnuStartPause_->setVisible(!paused);
    mnuEndPause_->setVisible(paused);
    mnuRemovePause_->setVisible(paused);
}

void PauseMenu::mnuStartPause_Click() {
    const Date day = state_.selectedDate;
    if (state_.pauses.Covers(DateToDayNumber(day))) return;
    PauseKindDialog dialog(QLocale().toString(QDate(day.year, day.month, day.day), QLocale::LongFormat),
                           frame_.window());
    if (frame_.runModal(dialog) != QDialog::Accepted) return;
    Pause pause{day, std::nullopt, dialog.kind()};
    // A pause begun before a later one runs up to the day before it.
    if (int later = state_.pauses.Overlapping(pause)) {
        // Overlapping gives a 1-based index, with 0 meaning none; for example, a later pause
        // starting on 20 March makes this one end on 19 March.
        const Pause& next = state_.pauses.items()[static_cast<std::size_t>(later - 1)];
        pause.to = AddDays(next.from, -1);
    }
    state_.pauses.Add(pause);
    changed();
}

void PauseMenu::mnuEndPause_Click() {
    // At gives null when no pause covers the selected day, and then nothing is changed or saved.
    if (Pause* p = state_.pauses.At(DateToDayNumber(state_.selectedDate))) {
        p->to = state_.selectedDate;
        changed();
    }
}

void PauseMenu::mnuRemovePause_Click() {
    const DayNumber day = DateToDayNumber(state_.selectedDate);
    // Indexes are 1-based, as Remove expects, and only the first pause covering the day is
    // removed.
    for (int n = 1; n <= static_cast<int>(state_.pauses.items().size()); ++n) {
        if (state_.pauses.items()[static_cast<std::size_t>(n - 1)].Covers(day)) {
            state_.pauses.Remove(n);
            changed();
            return;
        }
    }
}

void PauseMenu::changed() {
    // An empty string means the save worked; the stats and the month are redrawn even when it
    // failed.
    const std::string problem = state_.pauses.Save(state_.settingsFile());
    if (!problem.empty())
        frame_.reportWriteFailure(QString::fromStdString(state_.settingsFile().string()),
                                  QString::fromStdString(problem));
    frame_.UpdateCycleStats();
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
}

}  // namespace velmora::gui
