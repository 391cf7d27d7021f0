#include "gui/ui/FocusFrame.h"

#include <QString>
#include <QWidget>

namespace velmora::gui {

void ShowFocusFrame(QWidget* widget) {
    // By class name, so that the rule reaches the widget and none of its children.
    const QString type = QString::fromLatin1(widget->metaObject()->className()).section(QStringLiteral("::"), -1);
    widget->setStyleSheet(QStringLiteral("%1:focus { border: 2px solid palette(highlight); }").arg(type));
}

}  // namespace velmora::gui
