#pragma once
// The Note panel's search box txtSearch with cmdSearch, and cmdSaveFileNote, which saves
// the shown page or the whole notebook as a text file. The panel hosts them in its tool row.
#include <QWidget>

#include "core/diary/DiarySearch.h"
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

class QLineEdit;
class QToolButton;

namespace velmora::gui {

class NotePanel;

class NoteSearchTools : public QWidget {
    Q_OBJECT
public:
    NoteSearchTools(AppState& state, MainFrame& frame, NotePanel& panel);

    QLineEdit* searchBox() const { return txtSearch_; }
    QToolButton* searchButton() const { return cmdSearch_; }
    QToolButton* saveButton() const { return cmdSaveFileNote_; }
    const SearchState& searchState() const { return search_; }

public slots:
    void cmdSearch_Click();
    void cmdSaveFileNote_Click();

private:
    AppState& state_;
    MainFrame& frame_;
    NotePanel& panel_;
    QLineEdit* txtSearch_;
    QToolButton* cmdSearch_;
    QToolButton* cmdSaveFileNote_;
    SearchState search_;
};

}  // namespace velmora::gui
