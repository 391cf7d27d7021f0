#pragma once
// Tells the window when another process or program changed the data folder: a commit of
// another Velmora process (the counter in velmora.lock), a record file written by another
// program, or a file replaced by a file-sync tool. The folder's own check decides; the file
// watcher only says when to look, and a slow poll covers file systems that never tell.
#include <QObject>
#include <cstdint>
#include <functional>

#include "core/storage/Storage.h"

class QFileSystemWatcher;
class QTimer;

namespace velmora::gui {

class FolderWatcher : public QObject {
    Q_OBJECT
public:
    FolderWatcher(Storage& storage, QObject* parent = nullptr);

    // Looks now (tests call this instead of waiting for the file system).
    void lookNow();
    // While busy() is true the folder is another thread's: the watcher does not look
    // (it looks once more when it is free again, at the next poll).
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }

signals:
    // Someone else changed the folder since the window last looked.
    void changedElsewhere();

private:
    void watchFiles();

    Storage& storage_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;  // several file events of one commit make one look
    QTimer* poll_ = nullptr;
    std::uint64_t seen_ = 0;
    std::function<bool()> busy_;
};

}  // namespace velmora::gui
