#include "gui/shell/TabArea.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

namespace velmora::gui {

QSize TabArea::pageSize() {
    // The same option and style rule the tab widget lays its pages out by when shown.
    ensurePolished();
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).size();
}

}  // namespace velmora::gui
