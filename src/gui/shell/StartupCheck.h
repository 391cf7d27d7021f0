#pragma once
// What the program tells the user about the data folder once, when it starts: that the
// folder is read-only, and which files the quick integrity check found damaged.
#include <QString>

#include <string>

#include "gui/shell/StartChecks.h"

class QWidget;

namespace velmora::gui {

// The window title for the folder: " (read-only)" added when the folder or one of its
// record files cannot be written (notWritable is WhyNotWritable's answer).
QString TitleForFolder(const std::string& notWritable);

// Says what the checks after the first paint found: an undone change of a stopped program
// (no damage), and once which files are damaged and that a backup can be restored.
// Nothing when they found nothing.
void TellStartChecks(QWidget* parent, const StartChecks::Outcome& outcome);

}  // namespace velmora::gui
