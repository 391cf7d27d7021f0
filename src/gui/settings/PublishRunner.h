#pragma once
// Publishing from the program: "Publish now" and the automatic publish a while after a
// change, through the publishing library (loaded at the first publish). The local data is read on the window's thread
// (it is quick); the requests to the server, and the secret store, run on a worker thread, so a slow or unreachable
// server never blocks the window. The state file is written back on the window's thread.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

#include "caldav/PublishOutcome.h"
#include "gui/frame/AppState.h"

namespace velmora::gui {

struct PublishReport {
    bool ok = false;
    QString text;                  // what a user reads: the counts, or what went wrong
    QString untrustedCertificate;  // a fingerprint the user may choose to trust
    int conflicts = 0;             // items changed on the server, left alone
};

class PublishRunner : public QObject {
    Q_OBJECT
public:
    explicit PublishRunner(AppState& state, QObject* parent = nullptr);
    ~PublishRunner() override;

    // Publishes with the settings of Calendar.ini; password: the one just typed, or
    // empty for the secret store's; force replaces what was changed on the server. A
    // publish already running is followed by another.
    void publishNow(const QString& password = {}, bool force = false);
    // The data changed: with the automatic publish on, one follows after a quiet while.
    void dataChanged();
    // The settings were saved: whether to publish automatically is read again.
    void settingsChanged() { automatic_.reset(); }
    bool busy() const { return worker_ != nullptr; }
    QTimer& debounce() { return debounce_; }
    // The server's password of this run only (not kept): for a desktop without a secret store.
    void rememberForSession(const QString& password) { sessionPassword_ = password; }

    // The text of an outcome.
    static PublishReport Report(const caldav::PublishOutcome& outcome);

public slots:
    // The quiet while is over: publishes when anything differs from what was sent.
    void publishDue();

signals:
    void started();
    void finished(const velmora::gui::PublishReport& report);

private:
    void done(const caldav::PublishOutcome& outcome);
    void fail(const QString& text);

    AppState& state_;
    QTimer debounce_;
    QThread* worker_ = nullptr;
    bool again_ = false;
    QString sessionPassword_;
    std::optional<bool> automatic_;  // read once: every paint asks
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace velmora::gui
