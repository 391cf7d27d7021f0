#pragma once
// The steps the Diary and Note panels share when they save texts as a text file: the
// choice window, the Save As dialog, and the write under the busy pointer.
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

class QIcon;

namespace velmora::gui {

struct SaveTarget {
    int choice = 0;  // 0 nothing, 1 the shown record, 2 all records
    QString file;
};

// Shows Dialog, then (unless it was cancelled) the Save As dialog of CommonDlg.
SaveTarget AskSaveTarget(AppState& state, MainFrame& frame);

// Makes the file's bytes (nullopt: nothing to save; the user is told why with
// emptyMessage) and replaces the file with them. A failure is told in one message
// naming the file and the reason. True when a file was written.
bool SaveTextAs(MainFrame& frame, const QString& file, const std::function<std::optional<std::string>()>& bytes,
                const QString& emptyMessage);

// The long date heading of the diary file in the code page, as the window shows dates.
std::string LongDateText(const Date& date);

// The pictures of the search and save-as-file buttons.
QIcon SearchIcon();
QIcon SaveAsTextIcon();

}  // namespace velmora::gui
