/*
 * File events and a three-second poll both lead to lookNow. File events first restart a 200 ms
 * single-shot timer, so a burst of them ends in one look. lookNow has the folder check itself and
 * watches the files again. It then emits changedElsewhere only when the folder's change counter
 * has moved since the last look.
 */
#include "gui/shell/FolderWatcher.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include "core/storage/Folder.h"

namespace velmora::gui {

namespace {
constexpr int kSettleMs = 200;
constexpr int kPollMs = 3000;
const char* const kWatched[] = {"velmora.lock", "diarym.db", "diaryr.db", "eventsr.db", "notem.db", "Calendar.ini"};
}  // namespace

FolderWatcher::FolderWatcher(Storage& storage, QObject* parent) : QObject(parent), storage_(storage) {
    // The count at construction is the baseline: changes made before the watcher existed are not
    // reported.
    seen_ = storage_.folder().changesSeen();
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    // Each event restarts the wait: events 50 ms apart give one look, 200 ms after the last one.
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
    // A file renamed over another, or one made anew, shows as a change of the folder.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    connect(settle_, &QTimer::timeout, this, &FolderWatcher::lookNow);
    connect(poll_, &QTimer::timeout, this, &FolderWatcher::lookNow);
    watchFiles();
    poll_->start();
}

void FolderWatcher::watchFiles() {
    const QString dir = QString::fromStdString(storage_.dataDir().string());
    if (!watcher_->directories().contains(dir)) watcher_->addPath(dir);
    // A replaced file is a new file: it is watched again after every look.
    for (const char* name : kWatched) {
        const QString path = QString::fromStdString((storage_.dataDir() / name).string());
        // A file that is not there yet cannot be watched; the next look tries it again.
        if (!watcher_->files().contains(path)) watcher_->addPath(path);
    }
}

void FolderWatcher::lookNow() {
    if (busy_ && busy_()) return;
    storage_.folder().LookForChanges();
    watchFiles();
    const std::uint64_t now = storage_.folder().changesSeen();
    if (now == seen_) return;
    seen_ = now;
    emit changedElsewhere();
}

}  // namespace velmora::gui
