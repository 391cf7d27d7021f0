#include "gui/ui/AccessibleNames.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace velmora::gui {

void NameComboBox(QComboBox* box, const QString& name) {
    box->setAccessibleName(name);
    if (QLineEdit* edit = box->lineEdit()) edit->setAccessibleName(name);
}

void NameClearButton(QLineEdit* box, const QString& name) {
    // Qt's clear action; its button takes the action's text as its name.
    if (auto* a = box->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        a->setText(name);
        a->setToolTip(name);
    }
}

}  // namespace velmora::gui
