#pragma once
// A tab of the main window. Each panel owns its controls and their handlers; the main
// window calls these hooks at the fixed points of start-up, painting and closing.
#include <QWidget>

#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

namespace velmora::gui {

class Panel : public QWidget {
    Q_OBJECT
public:
    Panel(AppState& state, MainFrame& frame, QWidget* parent = nullptr)
        : QWidget(parent), state_(state), frame_(frame) {}

    // The tab's caption: "Events", "Diary", "Help", "Image", "Statistic" or "Note".
    virtual QString caption() const = 0;

    // Start-up, before the first paint (fill fixed lists, read files).
    virtual void prepare() {}
    // Start-up, after the loaded flag is set (lists that need the selected day).
    virtual void startUp() {}
    // Start of every paint: rebuild what the month needs (events fill state.dayFonts).
    virtual void buildMonth(int month, int year) {
        Q_UNUSED(month);
        Q_UNUSED(year);
    }
    // The selected day was painted: refresh what shows it (always called).
    virtual void selectedDayPainted(bool activeTab) { Q_UNUSED(activeTab); }
    // A month was chosen through the combos, buttons or keys.
    virtual void monthChosen() {}
    // A day was clicked in the calendar (after the paint).
    virtual void daySelected() {}
    // The panel switch made this tab the current one.
    virtual void tabShown() {}
    // Before the selected day or month changes: store the edits still pending here. False
    // when one cannot be stored; the panel has told the user why, and the move is refused.
    virtual bool finishPendingEdits() { return true; }
    // Before another tab is shown: the same for what this tab holds. An event being edited
    // waits on its tab for the user's return, so only the text panels refuse.
    virtual bool leaveTab() { return true; }
    // The window is being closed (hidden or ended): store what is pending.
    virtual void closing() {}
    // The 30-second alarm check (not called while a modal window is open).
    virtual void alarmCheck() {}
    // Another process changed the data folder and the month was painted again: show what
    // is stored now, keeping an edit in progress as it is.
    virtual void externalChange() {}

protected:
    AppState& state_;
    MainFrame& frame_;
};

}  // namespace velmora::gui
