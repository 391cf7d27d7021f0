#pragma once
// What the program tells the user about the data folder once, when it starts: that the
// folder is read-only, and which files the quick integrity check found damaged.
#include <QString>
#include <string>

#include "core/storage/Storage.h"

class QWidget;

namespace velmora::gui {

// The window title for the folder: " (read-only)" added when the folder or one of its
// record files cannot be written.
QString TitleForFolder(Storage& storage);

// Runs the quick integrity check and, when it finds damage, says once which files are
// damaged and that a backup can be restored; an undone change of a stopped program is
// told apart, as no damage. True when the folder is clean.
bool ReportDamageAtStart(QWidget* parent, Storage& storage, const std::string& password);

}  // namespace velmora::gui
