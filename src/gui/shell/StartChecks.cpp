#include "gui/shell/StartChecks.h"

#include <sodium.h>

#include <QMetaObject>

#include "core/backup/BackupFiles.h"
#include "core/backup/Backups.h"
#include "core/backup/DailyBackup.h"
#include "core/check/IntegrityCheck.h"
#include "core/storage/Folder.h"
#include "core/storage/Storage.h"
#include "core/vault/Vault.h"

namespace velmora::gui {

StartChecks::StartChecks(Input input, Tell tell, QObject* parent)
    : QObject(parent), input_(std::move(input)), tell_(std::move(tell)) {}

StartChecks::~StartChecks() {
    if (thread_.joinable()) thread_.join();
    sodium_memzero(input_.password.data(), input_.password.size());
}

void StartChecks::start() {
    if (started_) return;
    started_ = true;
    thread_ = std::thread([this] { run(); });
}

void StartChecks::finish() {
    start();
    if (thread_.joinable()) thread_.join();
    tell();
}

void StartChecks::run() {
    // The window's Folder is not shared between threads: this one has its own, and the
    // folder's lock orders the two as it orders two processes.
    ThreadFolder own(input_.dataDir);
    Storage storage(input_.dataDir);
    if (input_.vaultKey) storage.folder().SetVaultKey(input_.vaultKey, input_.vaultId, FolderVaultHooks());
    IntegrityOptions options;
    options.quick = true;
    options.password = input_.password;
    options.recovered = input_.recovered;
    const IntegrityReport report = CheckDataFolder(storage, options);
    sodium_memzero(options.password.data(), options.password.size());
    sodium_memzero(input_.password.data(), input_.password.size());
    outcome_.recovery = RecoveryMessage(report);
    if (!report.ok()) outcome_.damage = DamageMessage(report);

    // A damaged folder is not backed up here: the retention rule could let the last good
    // backup go for it. The first change of the day still makes one, as it always did.
    if (input_.backup && report.ok()) {
        Folder& folder = storage.folder();
        // One read session for the look and the backup: a change of the window, which
        // backs up first under the exclusive lock, comes wholly before or after it.
        ReadSession session(folder);
        const std::filesystem::path& dir = input_.dataDir;
        if (session.ok() && !HasBackupOn(dir, input_.now.date) && !BackedUpFiles(dir).empty())
            BackupBefore(folder, input_.now, "daily");
    }
    storage.CloseRecordFiles();
    done_ = true;
    QMetaObject::invokeMethod(
        this, [this] { tell(); }, Qt::QueuedConnection);
}

void StartChecks::tell() {
    if (told_ || !done_) return;
    told_ = true;
    if (thread_.joinable()) thread_.join();
    if (tell_) tell_(outcome_);
}

}  // namespace velmora::gui
