#pragma once
// chkVault: turns the vault (real encryption of the data folder) on and off, with what it
// means said before, and the recovery code shown once when it is made.
#include <QCheckBox>
#include <functional>

#include "gui/frame/AppState.h"

namespace velmora::gui {

class VaultSwitch : public QCheckBox {
    Q_OBJECT
public:
    VaultSwitch(AppState& state, QWidget* parent = nullptr);
    // Shows whether the folder is a vault now.
    void showState();
    // Runs the password window of the settings; the vault offers it when none is set.
    void setPasswordStep(std::function<void()> step) { setPassword_ = std::move(step); }

public slots:
    void chkVault_Click();

private:
    void turnOn();
    void turnOff();

    AppState& state_;
    std::function<void()> setPassword_;
};

}  // namespace velmora::gui
