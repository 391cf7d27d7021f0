/*
 * Declares the tray icon wrapper: available tells whether the desktop has a tray at all, show and
 * remove put the icon in and out of it, and four signals report the three menu actions and a
 * double click.
 */
#pragma once
// The icon in the system tray with its menu mnuPopup ("&Calendar", "&Lock", "E&xit").
#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

namespace velmora::gui {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(const QIcon& icon, QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool available() { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void show(const QString& tip);
    void remove();
    bool isShown() const;
    QMenu* menu() const { return mnuPopup_; }
    QSystemTrayIcon* icon() const { return icon_; }

signals:
    void doubleClicked();
    void calendarChosen();
    void exitChosen();
    void lockChosen();

private:
    QSystemTrayIcon* icon_;
    QMenu* mnuPopup_;
    QAction* mnuCalendar_;
    QAction* mnuExit_;
    QAction* mnuLock_;
};

}  // namespace velmora::gui
