#pragma once
// A text box of a folder that cannot be changed: read-only from the start, so nothing is
// typed that could not be kept, and its tool tip says why.
#include <QString>

#include "core/storage/Storage.h"

class QWidget;

namespace velmora::gui {

// Why the data folder cannot be changed (a read-only mount, another user's files); empty
// when it can.
QString ReadOnlyReason(Storage& storage);

// box is a QLineEdit, QPlainTextEdit or QTextEdit; others are disabled.
void MakeReadOnly(QWidget* box, const QString& reason);

}  // namespace velmora::gui
