/*
 * Wraps a QSystemTrayIcon and its context menu, turning the menu's three actions and a double
 * click on the icon into this object's own signals, so the window connects only to TrayIcon. show
 * and remove change only whether the icon is in the tray and what its tip says; the menu and its
 * connections live as long as the object.
 */
#include "gui/shell/TrayIcon.h"

#include <QAction>
#include <QMenu>

namespace velmora::gui {

TrayIcon::TrayIcon(const QIcon& icon, QObject* parent) : QObject(parent) {
    icon_ = new QSystemTrayIcon(icon, this);
    icon_->setObjectName(QStringLiteral("trayIcon"));
    // Made without a parent, because the tray icon does not own its context menu; the destructor
    // deletes it.
    mnuPopup_ = new QMenu;
    mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
    mnuCalendar_ = mnuPopup_->addAction(QStringLiteral("&Calendar"));
    mnuCalendar_->setObjectName(QStringLiteral("mnuCalendar"));
    // Locks an open vault; with no vault it does nothing.
    mnuLock_ = mnuPopup_->addAction(QStringLiteral("&Lock"));
    mnuLock_->setObjectName(QStringLiteral("mnuLock"));
    mnuExit_ = mnuPopup_->addAction(QStringLiteral("E&xit"));
    mnuExit_->setObjectName(QStringLiteral("mnuExit"));
    icon_->setContextMenu(mnuPopup_);
    connect(mnuCalendar_, &QAction::triggered, this, &TrayIcon::calendarChosen);
    connect(mnuExit_, &QAction::triggered, this, &TrayIcon::exitChosen);
    connect(mnuLock_, &QAction::triggered, this, &TrayIcon::lockChosen);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Single clicks, middle clicks and context requests are ignored here; only a double click
        // is passed on.
        if (reason == QSystemTrayIcon::DoubleClick) emit doubleClicked();
    });
}

TrayIcon::~TrayIcon() {
    // Hidden first, so the icon leaves the tray before the menu it points to is deleted.
    icon_->hide();
    delete mnuPopup_;
}

void TrayIcon::show(const QString& tip) {
    // The tray keeps at most 64 characters of a tip.
    icon_->setToolTip(tip.left(64));
    icon_->show();
}

void TrayIcon::remove() { icon_->hide(); }
bool TrayIcon::isShown() const { return icon_->isVisible(); }

}  // namespace velmora::gui
