/*
 * Decides when the vault should lock and emits lockRequested; the window does the locking. A
 * single-shot timer counts idle time, and an application-wide event filter restarts it on each key
 * press, button press, mouse move or wheel event, so it fires only after the full span without
 * input. watchDesktop adds two D-Bus sources, the screen saver on the session bus and logind's
 * lock of this session on the system bus, which both end in the same signal.
 */
#include "gui/shell/VaultLock.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEvent>
#include <QTimer>

namespace velmora::gui {

VaultLock::VaultLock(QObject* parent) : QObject(parent), idle_(new QTimer(this)) {
    idle_->setSingleShot(true);
    connect(idle_, &QTimer::timeout, this, &VaultLock::lockRequested);
    // Filtering at the application sees input meant for every window and widget, not just one.
    QCoreApplication::instance()->installEventFilter(this);
}

VaultLock::~VaultLock() {
    // The application may already be gone when this object is destroyed late in shutdown.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void VaultLock::setIdleMinutes(int minutes) {
    // Negative minutes count as 0; e.g. 5 restarts a countdown of 300000 ms, while 0 leaves the
    // timer stopped.
    minutes_ = minutes < 0 ? 0 : minutes;
    idle_->stop();
    if (minutes_ > 0) idle_->start(minutes_ * 60 * 1000);
}

bool VaultLock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (minutes_ > 0) idle_->start(minutes_ * 60 * 1000);
            break;
        default:
            break;
    }
    // Input is only watched, never swallowed: each event goes on to its target.
    return QObject::eventFilter(watched, event);
}

bool VaultLock::watchDesktop() {
    bool any = false;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected())
        any = session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                              QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                              SLOT(screenSaverActiveChanged(bool)));
    // logind's Lock is sent to one session's object: this process's own, asked by its id.
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                          QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QStringLiteral("GetSessionByPID"));
        ask << static_cast<quint32>(::getpid());
        // Blocks for at most 2000 ms; no valid reply leaves only the screen saver source.
        const QDBusReply<QDBusObjectPath> path = system.call(ask, QDBus::Block, 2000);
        // The connect is written before any so it still runs when the screen saver connect already
        // succeeded; the result is true if either did.
        if (path.isValid())
            any = system.connect(QStringLiteral("org.freedesktop.login1"), path.value().path(),
                                 QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), this,
                                 SLOT(sessionLock())) ||
                  any;
    }
    return any;
}

void VaultLock::screenSaverActiveChanged(bool active) {
    // The screen saver ending (false) requests nothing.
    if (active) emit lockRequested();
}

void VaultLock::sessionLock() { emit lockRequested(); }

}  // namespace velmora::gui
