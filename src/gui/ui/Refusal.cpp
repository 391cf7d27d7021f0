#include "gui/ui/Refusal.h"

#include <QTimer>

#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
bool toldInThisAction = false;
}  // namespace

void TellRefusal(QWidget* parent, const QString& text) {
    if (toldInThisAction) return;
    MessageBox::show(parent, text);
    // The action ends when the event loop next turns: a later action is told again.
    toldInThisAction = true;
    QTimer::singleShot(0, [] { toldInThisAction = false; });
}

QString MoveRefusedMessage(const QString& what, const QString& characters) {
    return QStringLiteral("%1 holds characters that cannot be stored: %2\nPlease remove them before you leave it.")
        .arg(what, characters);
}

}  // namespace velmora::gui
