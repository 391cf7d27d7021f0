#pragma once
// Modal windows run through here; a test installs a runner that fills the window's
// fields and presses its buttons instead of entering a nested event loop.
#include <functional>

class QDialog;

namespace velmora::gui {

using ModalRunner = std::function<int(QDialog&)>;

int RunModal(QDialog& dialog);
void SetModalRunner(ModalRunner runner);

}  // namespace velmora::gui
