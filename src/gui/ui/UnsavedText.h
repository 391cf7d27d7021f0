#pragma once
// A text that could not be saved (a folder that became read-only, a full disk) must not
// hold the user where she is: she keeps it elsewhere, or lets it go, and moves on.
#include <QString>
#include <string>

#include "core/storage/Storage.h"

class QWidget;

namespace velmora::gui {

// Says what could not be saved and why, and offers to copy the text to the clipboard, to
// save it to a file of her choice, or to discard it. True when the text is let go (the
// caller shows the stored text again and lets the move go on); false when she goes back
// to it. Asked once per user action: a second failed save in the same action goes back.
bool LetGoOfUnsavedText(QWidget* parent, const QString& what, const QString& text, const QString& why);
// The same after a failed write to fileName of the data folder, with the storage's reason.
bool LetGoOfUnsavedText(QWidget* parent, Storage& storage, const QString& what, const QString& text,
                        const std::string& fileName);

}  // namespace velmora::gui
