#include "gui/settings/PublishRunner.h"

#include "core/calendar/CycleInsight.h"
#include "core/publish/PublishItems.h"
#include "core/publish/PublishSettings.h"
#include "core/settings/Settings.h"
#include "gui/settings/PublishLibrary.h"

namespace velmora::gui {
namespace {

// Long enough that a run of edits is sent once.
constexpr int kQuietMs = 20000;

struct Prepared {
    const caldav::PublishModule* module = nullptr;
    PublishSettings settings;
    QUrl collection;
    std::vector<PublishItem> items;
    PublishState state;
    QString error;
};

Prepared Prepare(AppState& s) {
    Prepared p;
    p.module = LoadPublishModule(p.error);
    if (!p.module) return p;
    p.settings = PublishSettings::Load(s.settingsFile());
    p.collection = p.module->collectionUrl(QString::fromStdString(p.settings.url), p.error);
    if (!p.error.isEmpty()) return p;
    if (p.settings.user.empty()) {
        p.error = QStringLiteral("no user name for the calendar server");
        return p;
    }
    CycleInsight insight;
    std::string error;
    const int cycles = Settings::Load(s.settingsFile()).cycles;
    if (!LoadCycleInsight(s.storage, cycles, s.pauses, s.today(), insight)) {
        p.error = QStringLiteral("cannot read %1").arg(QString::fromStdString(s.storage.file("diaryr.db").string()));
        return p;
    }
    // The events are read here, on the window's thread with its storage; the library only
    // turns them into calendar items.
    if (!ReadPublishItems(p.module->makePublishItems, s.storage, s.dataKey, insight, LocalToUtc(s.clock()),
                          p.settings.Content(), p.items, error) ||
        !PublishState::Load(s.dataDir, p.state, error))
        p.error = QString::fromStdString(error);
    return p;
}

// True when what would be sent is what was sent last time to that calendar.
bool AsSent(const Prepared& p) {
    if (p.state.url != p.collection.toString().toStdString() || p.state.items.size() != p.items.size()) return false;
    for (const PublishItem& item : p.items) {
        const auto it = p.state.items.find(item.uid);
        if (it == p.state.items.end() || it->second.hash != item.hash) return false;
    }
    return true;
}

}  // namespace

PublishRunner::PublishRunner(AppState& state, QObject* parent) : QObject(parent), state_(state) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(kQuietMs);
    connect(&debounce_, &QTimer::timeout, this, &PublishRunner::publishDue);
}

PublishRunner::~PublishRunner() {
    // The worker holds no reference to the window's data; it is told to send nothing more
    // and waited for (at most the request in flight), so that it never reports to a
    // runner that is gone.
    stop_->store(true);
    if (worker_) worker_->wait();
}

void PublishRunner::dataChanged() {
    if (!state_.loaded) return;
    if (!automatic_) {
        const PublishSettings s = PublishSettings::Load(state_.settingsFile());
        automatic_ = s.automatic && !s.url.empty();
    }
    if (*automatic_) debounce_.start();
}

void PublishRunner::publishDue() {
    if (!state_.loaded) return;
    // The folder is a worker's for now: asked again after the quiet while.
    if (state_.folderBusy) return debounce_.start();
    const Prepared p = Prepare(state_);
    if (p.error.isEmpty() && AsSent(p)) return;  // nothing to send: the server is not asked
    publishNow();
}

void PublishRunner::fail(const QString& text) {
    PublishReport r;
    r.text = text;
    emit finished(r);
}

void PublishRunner::publishNow(const QString& typed, bool force) {
    if (worker_) {
        again_ = true;
        return;
    }
    Prepared p = Prepare(state_);
    if (!p.error.isEmpty()) return fail(p.error);
    const QString fingerprint = QString::fromStdString(
        TrustedCertificate(state_.settingsFile(), p.module->serverKey(p.collection).toStdString()));
    const QString user = QString::fromStdString(p.settings.user);
    const QString password = typed.isEmpty() ? sessionPassword_ : typed;
    emit started();
    worker_ = QThread::create([this, p = std::move(p), fingerprint, user, password, force, stop = stop_] {
        caldav::PublishOutcome out;
        QString pw = password;
        if (pw.isEmpty() && !p.module->readServerPassword(p.collection.toString(), user, pw, out.error))
            out.state = p.state;
        else
            out = p.module->publish(user, pw, fingerprint, p.collection, p.items, p.state, force, stop.get());
        QMetaObject::invokeMethod(
            this, [this, out] { done(out); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void PublishRunner::done(const caldav::PublishOutcome& outcome) {
    // What was sent is kept in the folder, which is a worker's for now: kept once it is free.
    if (state_.folderBusy) {
        QTimer::singleShot(200, this, [this, outcome] { done(outcome); });
        return;
    }
    if (worker_) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    PublishReport report = Report(outcome);
    if (outcome.stateChanged) {
        const std::string failure = outcome.state.Save(state_.dataDir);
        if (!failure.empty()) {
            report.ok = false;
            report.text = QString::fromStdString(failure);
        }
    }
    emit finished(report);
    if (again_) {
        again_ = false;
        publishNow();
    }
}

PublishReport PublishRunner::Report(const caldav::PublishOutcome& o) {
    PublishReport r;
    r.untrustedCertificate = o.untrustedCertificate;
    r.conflicts = static_cast<int>(o.conflicts.size());
    if (!o.error.isEmpty()) {
        r.text = o.error;
        return r;
    }
    r.ok = true;
    r.text = QStringLiteral("Published: %1 new, %2 changed, %3 deleted, %4 unchanged.")
                 .arg(o.counts.created)
                 .arg(o.counts.changed)
                 .arg(o.counts.deleted)
                 .arg(o.counts.unchanged);
    if (!o.conflicts.empty())
        r.text += QStringLiteral(
                      " %1 changed on the server by someone else were left alone; "
                      "\"Replace them\" sends this computer's version.")
                      .arg(o.conflicts.size());
    return r;
}

}  // namespace velmora::gui
