/*
 * Turns the start's findings into the window title and message boxes: an empty notWritable answer
 * gives the plain title, and an Outcome shows up to two boxes, the undone change before the
 * damaged files, each only when its text is non-empty.
 */
#include "gui/shell/StartupCheck.h"

#include "gui/ui/MessageBox.h"

namespace velmora::gui {

QString TitleForFolder(const std::string& notWritable) {
    return notWritable.empty() ? QStringLiteral("Velmora") : QStringLiteral("Velmora (read-only)");
}

void TellStartChecks(QWidget* parent, const StartChecks::Outcome& outcome) {
    if (!outcome.recovery.empty())
        MessageBox::show(parent, QString::fromStdString(outcome.recovery), QStringLiteral("Unfinished change undone"),
                         QMessageBox::Ok, QMessageBox::Information);
    if (!outcome.damage.empty())
        MessageBox::show(parent, QString::fromLocal8Bit(outcome.damage.c_str()), QStringLiteral("Damaged data files"),
                         QMessageBox::Ok, QMessageBox::Warning);
}

}  // namespace velmora::gui
