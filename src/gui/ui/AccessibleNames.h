#pragma once
// Names that assistive technologies say for controls whose own text is a value, not a
// name: combo boxes (and the line edit of an editable one), and a line edit's clear button.
#include <QString>

class QComboBox;
class QLineEdit;

namespace velmora::gui {

// Call after setEditable: the line edit of an editable box is named too.
void NameComboBox(QComboBox* box, const QString& name);
// The clear button of a line edit with setClearButtonEnabled: "Clear" and what it clears.
void NameClearButton(QLineEdit* box, const QString& name);

}  // namespace velmora::gui
