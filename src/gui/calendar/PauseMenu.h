#pragma once
// The pause entries of the day menu: "Start pause here…", "End pause here" and
// "Remove this pause", and what they do.
#include <QObject>

#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

class QAction;
class QMenu;

namespace velmora::gui {

class PauseMenu : public QObject {
    Q_OBJECT
public:
    PauseMenu(AppState& state, MainFrame& frame, QMenu* menu);

    // Shows the entries that apply to day before the menu opens.
    void prepare(const Date& day);

public slots:
    void mnuStartPause_Click();
    void mnuEndPause_Click();
    void mnuRemovePause_Click();

private:
    void changed();

    AppState& state_;
    MainFrame& frame_;
    QAction* mnuStartPause_;
    QAction* mnuEndPause_;
    QAction* mnuRemovePause_;
};

}  // namespace velmora::gui
