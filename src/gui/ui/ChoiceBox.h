#pragma once
// A question whose buttons say what they do ("Copy to Clipboard", "Open Folder") rather
// than a standard word; answered and recorded like every MessageBox in tests.
#include <QMap>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace velmora::gui {

using ButtonTexts = QMap<QMessageBox::StandardButton, QString>;

QMessageBox::StandardButton AskChoice(QWidget* parent, const QString& text, const QString& title,
                                      QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                      QMessageBox::StandardButton defaultButton, const ButtonTexts& texts);

}  // namespace velmora::gui
