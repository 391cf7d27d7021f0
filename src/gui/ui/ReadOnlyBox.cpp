/*
 * Puts a text box in read-only mode, or disables any other control, and shows the reason as its
 * tool tip and accessible description.
 */
#include "gui/ui/ReadOnlyBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/storage/WriteAccess.h"

namespace velmora::gui {

QString ReadOnlyReason(Storage& storage) { return QString::fromStdString(WhyNotWritable(storage)); }

void MakeReadOnly(QWidget* box, const QString& reason) {
    // Read-only, unlike disabled, keeps the text selectable and copyable.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setReadOnly(true);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setReadOnly(true);
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setReadOnly(true);
    else
        box->setEnabled(false);
    box->setToolTip(reason);
    box->setAccessibleDescription(reason);
}

}  // namespace velmora::gui
