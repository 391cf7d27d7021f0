#pragma once
// chkVault: turns the vault (real encryption of the data folder) on and off, with what it
// means said before, and the recovery code shown once when it is made.
#include <QCheckBox>

#include "gui/frame/AppState.h"

namespace velmora::gui {

class VaultSwitch : public QCheckBox {
    Q_OBJECT
public:
    VaultSwitch(AppState& state, QWidget* parent = nullptr);
    // Shows whether the folder is a vault now.
    void showState();

public slots:
    void chkVault_Click();

private:
    void turnOn();
    void turnOff();

    AppState& state_;
};

}  // namespace velmora::gui
