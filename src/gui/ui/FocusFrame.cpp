#include "gui/ui/FocusFrame.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QString>
#include <QWidget>

namespace velmora::gui {

void ShowFocusFrame(QWidget* widget) {
    // By class name, so that the rule reaches the widget and none of its children.
    const QString type = QString::fromLatin1(widget->metaObject()->className()).section(QStringLiteral("::"), -1);
    widget->setStyleSheet(QStringLiteral("%1:focus { border: 2px solid palette(highlight); }").arg(type));
}

void ShowScrollHandle(QAbstractScrollArea* area) {
    // A dark handle in a light groove, without arrow buttons (the wheel, the keys and a
    // drag scroll the list).
    area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: rgb(240, 240, 245); width: 12px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgb(130, 130, 160); min-height: 24px; border-radius: 4px;"
        " margin: 1px 2px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
}

}  // namespace velmora::gui
