#pragma once
// The window's tab widget, which can tell the size its pages will have before it is first
// shown: Qt lays the pages out only then, and a page that prepares work at its own size (the
// day's picture) can start it before the window shows.
#include <QTabWidget>

namespace velmora::gui {

class TabArea : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
    // The size each page gets: the tab widget's content area, as its style lays it out.
    QSize pageSize();
};

}  // namespace velmora::gui
