#pragma once
// What the main window does for its panels; panels never reach into each other.
#include <QString>
#include <functional>

#include "core/storage/DayNumber.h"

class QDialog;
class QListWidget;
class QWidget;

namespace velmora::gui {

class Panel;

class MainFrame {
public:
    virtual ~MainFrame() = default;

    // The one repaint path: marks, events, forecast, grid, and the dependent panels.
    virtual void PaintMonth(int month, int year) = 0;
    // Every panel stores its pending edits before the selected day or month changes.
    // False when one could not; that panel has told the user why.
    virtual bool finishPendingEdits() = 0;
    // Goes to date as a click on its cell would: the selectors follow, one paint, the
    // panels are told. False, with nothing moved, when a pending edit could not be stored
    // or the date lies outside the calendar.
    virtual bool showDate(const Date& date) = 0;
    // Recomputes the cycle statistics with the chosen cycle count and shows them.
    virtual void UpdateCycleStats() = 0;
    // Runs a modal window with the alarm check paused; returns its result code.
    virtual int runModal(QDialog& dialog) = 0;
    // Exit: write the settings and end the program.
    virtual void requestExit() = 0;
    // Hide in the tray (or minimise where there is no tray).
    virtual void hideWindow() = 0;
    // The list of the list area with that object name (lstDiary, lstDates, ...).
    virtual QListWidget* list(const QString& objectName) = 0;
    virtual void forEachPanel(const std::function<void(Panel&)>& fn) = 0;
    // The control of that object name anywhere in the window; a tab not yet built is built
    // to find it. Null when there is none.
    virtual QWidget* control(const QString& objectName) = 0;
    // Tells the user that a file could not be written; reason may be empty.
    virtual void reportWriteFailure(const QString& file, const QString& reason = {}) = 0;
    virtual QWidget* window() = 0;
    // Reads everything shown again from the files (after they changed as a whole).
    virtual void refreshFromDisk() = 0;
};

}  // namespace velmora::gui
