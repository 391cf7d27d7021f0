/*
 * RunModal hands the dialog to a runner set by SetModalRunner when one is set; otherwise it runs
 * the dialog's own exec and returns its result.
 */
#include "gui/ui/Modal.h"

#include <QDialog>

namespace velmora::gui {

namespace {
ModalRunner& runnerSlot() {
    static ModalRunner runner;
    return runner;
}
}  // namespace

int RunModal(QDialog& dialog) {
    if (runnerSlot()) return runnerSlot()(dialog);
    return dialog.exec();
}

void SetModalRunner(ModalRunner runner) { runnerSlot() = std::move(runner); }

}  // namespace velmora::gui
