#pragma once
// When another program turns the vault on, or makes the folder another vault (off and on
// again, a restored backup), this window has no key for it: it opens the vault again with
// the password it started with or, when that no longer opens it, asks for the password.
#include "gui/frame/AppState.h"

class QWidget;

namespace velmora::gui {

class MainFrame;

class VaultReopen {
public:
    VaultReopen(AppState& state, MainFrame& frame) : state_(state), frame_(frame) {}

    // True when the folder can be read now (no vault, its key at hand, or opened again);
    // false when the user gave no password that opens it (the user has been told).
    bool ensureOpen();

private:
    AppState& state_;
    MainFrame& frame_;
};

}  // namespace velmora::gui
