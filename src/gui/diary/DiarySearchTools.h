#pragma once
// The Diary panel's search box txtSearchD with cmdSearchD, and cmdSaveDiaryFile, which
// saves the shown day's Diary or the whole diary as a text file. The panel hosts them in
// its tool row.
#include <QWidget>

#include "core/diary/DiarySearch.h"
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

class QLineEdit;
class QToolButton;

namespace velmora::gui {

class DiaryPanel;

class DiarySearchTools : public QWidget {
    Q_OBJECT
public:
    // Puts the tools into the panel's tool row.
    DiarySearchTools(AppState& state, MainFrame& frame, DiaryPanel& panel);

    QLineEdit* searchBox() const { return txtSearchD_; }
    QToolButton* searchButton() const { return cmdSearchD_; }
    QToolButton* saveButton() const { return cmdSaveDiaryFile_; }
    const SearchState& searchState() const { return search_; }

public slots:
    void cmdSearchD_Click();
    void cmdSaveDiaryFile_Click();

private:
    AppState& state_;
    MainFrame& frame_;
    DiaryPanel& panel_;
    QLineEdit* txtSearchD_;
    QToolButton* cmdSearchD_;
    QToolButton* cmdSaveDiaryFile_;
    SearchState search_;
};

}  // namespace velmora::gui
