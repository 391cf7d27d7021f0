#pragma once
// When the open vault locks by itself: after a chosen time without input, and when the
// desktop's screen locks (the screen saver's ActiveChanged or logind's Lock of this
// session, over D-Bus). The window does the locking; this only says when.
#include <QObject>

class QTimer;

namespace velmora::gui {

class VaultLock : public QObject {
    Q_OBJECT
public:
    explicit VaultLock(QObject* parent = nullptr);
    ~VaultLock() override;

    // Minutes without a key or mouse event before lockRequested; 0 never.
    void setIdleMinutes(int minutes);
    int idleMinutes() const { return minutes_; }
    // The idle timer, for tests to fire without waiting.
    QTimer* idleTimer() const { return idle_; }
    // Listens to the desktop; false when no bus answers (locking by hand and by time stays).
    bool watchDesktop();

signals:
    void lockRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Named slots: QtDBus connects signals of the bus by a slot's name only.
    void screenSaverActiveChanged(bool active);
    void sessionLock();

private:
    QTimer* idle_;
    int minutes_ = 0;
};

}  // namespace velmora::gui
