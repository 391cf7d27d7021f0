#pragma once
// cmdRecoveryCode: a new recovery code for the vault, when the old one was lost or seen
// by others. Every file is sealed anew under a new master key (off the window's thread),
// so the old code opens nothing current; the new code is shown once.
#include <QPushButton>

#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

namespace velmora::gui {

class RecoveryCodeButton : public QPushButton {
    Q_OBJECT
public:
    RecoveryCodeButton(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

public slots:
    void cmdRecoveryCode_Click();

private:
    AppState& state_;
    MainFrame& frame_;
};

}  // namespace velmora::gui
