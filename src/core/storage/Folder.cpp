#include "core/storage/Folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "core/storage/Bytes.h"
#include "core/storage/FileIo.h"
#include "core/storage/RecordFile.h"
#include "core/storage/SealedFolder.h"
#include "core/storage/SecretKey.h"

namespace velmora {
namespace {

// A writer holds the lock for one transaction (milliseconds); a wait this long means a
// stopped process, and the user is told rather than left with a frozen window.
constexpr int kLockWaitMs = 20000;

std::map<std::string, std::weak_ptr<Folder>>& Registry() {
    static std::map<std::string, std::weak_ptr<Folder>> registry;
    return registry;
}

std::string KeyOf(const std::filesystem::path& dir) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(dir, ec);
    return (ec ? dir : canonical).lexically_normal().string();
}

bool IsPermissionError(int err) { return err == EACCES || err == EROFS || err == EPERM; }

// The folder a ThreadFolder gives this thread, and the key of its dir.
thread_local std::shared_ptr<Folder> tThreadFolder;
thread_local std::string tThreadFolderKey;

}  // namespace

ThreadFolder::ThreadFolder(const std::filesystem::path& dir) {
    tThreadFolder = std::make_shared<Folder>(dir);
    tThreadFolderKey = KeyOf(dir);
}

ThreadFolder::~ThreadFolder() {
    tThreadFolder.reset();
    tThreadFolderKey.clear();
}

Folder::Folder(std::filesystem::path dir) : dir_(std::move(dir)), journal_(dir_) {}

Folder::~Folder() {
    if (lockFd_ >= 0) Io().close(lockFd_);
}

std::shared_ptr<Folder> Folder::For(const std::filesystem::path& dir) {
    if (tThreadFolder && KeyOf(dir) == tThreadFolderKey) return tThreadFolder;
    auto& slot = Registry()[KeyOf(dir)];
    if (auto existing = slot.lock()) return existing;
    auto folder = std::make_shared<Folder>(dir);
    slot = folder;
    return folder;
}

std::shared_ptr<Folder> Folder::Find(const std::filesystem::path& dir) {
    if (tThreadFolder && KeyOf(dir) == tThreadFolderKey) return tThreadFolder;
    auto it = Registry().find(KeyOf(dir));
    return it == Registry().end() ? nullptr : it->second.lock();
}

std::vector<std::filesystem::path> Folder::OpenFolders() {
    std::vector<std::filesystem::path> dirs;
    for (const auto& [key, folder] : Registry())
        if (auto open = folder.lock()) dirs.push_back(open->dir());
    return dirs;
}

std::unique_ptr<FileBackend> Folder::MakeBackend(const std::filesystem::path& path) {
    if (HasVault(dir_)) return MakeVaultBackend(path, this, vaultKey_);
    // The vault was turned off (perhaps by another process): its key is of no use now.
    vaultKey_.reset();
    vaultId_.clear();
    vaultHooks_ = nullptr;
    return MakePlainBackend(path, this);
}

void Folder::CloseFiles() {
    // Whoever closes the files goes on to read or replace them on disk: what the
    // transaction wrote so far must be there.
    if (writing() && !journal_.Flush()) Fail(journal_.error());
    for (RecordFile* f : files_) f->close();
}

void Folder::Attach(RecordFile* file) { files_.push_back(file); }

void Folder::Detach(RecordFile* file) { std::erase(files_, file); }

void Folder::Wrote(const RecordFile* by) {
    for (RecordFile* f : files_)
        if (f != by && f->index() && f->path().filename() == by->path().filename()) f->DropIndex();
}

namespace {
// Nothing a program of ours has made: no lock, no journal, no vault, no record file.
bool HoldsNothing(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const char* name : {kLockFile, kJournalFile, kVaultFile})
        if (std::filesystem::exists(dir / name, ec) || ec) return false;
    for (const char* name : kRecordFileNames)
        if (std::filesystem::exists(dir / name, ec) || ec) return false;
    return true;
}
}  // namespace

bool Folder::OpenLock(bool create) {
    if (lockTried_) return lockFd_ >= 0 || !readOnlyWhy_.empty();
    const std::filesystem::path path = dir_ / kLockFile;
    // Looked at again by every session, so that a later write or another program's files
    // end it.
    emptyRead_ = !create && HoldsNothing(dir_);
    if (emptyRead_) {
        readOnlyWhy_.clear();
        if (::access(dir_.c_str(), W_OK) != 0 && IsPermissionError(errno))
            readOnlyWhy_ = "The data folder " + dir_.string() + " is read-only (" + std::strerror(errno) + ").";
        return true;
    }
    lockTried_ = true;
    readOnlyWhy_.clear();
    lockFd_ = Io().open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    int err = errno;
    if (lockFd_ >= 0) {
        lockWritable_ = true;
        // The lock file may be writable in a folder that is not: then no journal, no
        // temporary file and no new record file can be made there.
        if (::access(dir_.c_str(), W_OK) == 0 || !IsPermissionError(errno)) return true;
        readOnlyWhy_ = "The data folder " + dir_.string() + " is read-only (" + std::strerror(errno) + ").";
        return true;
    }
    if (!IsPermissionError(err)) {
        lockTried_ = false;  // a passing fault or a missing folder: try again next time
        error_ = IoFailure(path, err);
        return false;
    }
    readOnlyWhy_ = "The data folder " + dir_.string() + " is read-only (" + std::strerror(err) + ").";
    // Readers still share the lock with writers that may write the folder.
    lockFd_ = Io().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    return true;
}

bool Folder::readOnly() {
    OpenLock(false);
    return !readOnlyWhy_.empty();
}

bool Folder::Lock(int operation) {
    if (lockFd_ < 0 || held_ == operation) return true;
    for (int waited = 0;; ++waited) {
        if (::flock(lockFd_, operation | LOCK_NB) == 0) {
            held_ = operation;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = IoFailure(dir_ / kLockFile, errno);
            held_ = 0;
            return false;
        }
        // A failed conversion leaves no lock at all.
        held_ = 0;
        if (waited >= kLockWaitMs) {
            error_ = "The data folder " + dir_.string() + " is busy: another program is changing it.";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Folder::Unlock() {
    if (lockFd_ >= 0 && held_ != 0) ::flock(lockFd_, LOCK_UN);
    held_ = 0;
}

std::uint64_t Folder::ReadCounter() {
    char b[8] = {};
    if (lockFd_ < 0 || Io().pread(lockFd_, b, 8, 0) != 8) return 0;
    return GetU64(b);
}

std::vector<std::int64_t> CommittedSizes(const std::filesystem::path& dir) {
    std::vector<std::int64_t> sizes;
    char b[8 + 8 * kRecordFileNames.size()];
    const int fd = Io().open((dir / kLockFile).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return sizes;
    const bool whole = Io().pread(fd, b, sizeof b, 0) == static_cast<ssize_t>(sizeof b);
    Io().close(fd);
    if (!whole) return sizes;
    for (std::size_t i = 0; i < kRecordFileNames.size(); ++i)
        sizes.push_back(static_cast<std::int64_t>(GetU64(b + 8 + 8 * i)));
    return sizes;
}

void Folder::BumpCounter() {
    if (lockFd_ < 0 || !lockWritable_) return;
    counter_ = ReadCounter() + 1;
    // The counter, then the size of each record file as this commit left it: a copy of
    // the folder taken during a later change can then be told by a file that is shorter.
    char b[8 + 8 * kRecordFileNames.size()];
    PutU64(b, counter_);
    for (std::size_t i = 0; i < kRecordFileNames.size(); ++i) {
        struct stat st {};
        const bool there = ::stat((dir_ / kRecordFileNames[i]).c_str(), &st) == 0;
        PutU64(b + 8 + 8 * i, there ? static_cast<std::uint64_t>(st.st_size) : ~std::uint64_t{0});
    }
    // Only a hint for other processes (they also compare the files themselves): a failure
    // here does not undo the transaction.
    (void)Io().pwrite(lockFd_, b, sizeof b, 0);
    counterKnown_ = true;
}

bool Folder::RecoverIfHot() {
    if (!Journal::IsHot(dir_)) return true;
    if (changesNothing_) {
        error_ = "The data folder " + dir_.string() + " holds an unfinished change of a program that stopped.";
        return false;
    }
    if (!readOnlyWhy_.empty()) {
        error_ = "The data folder " + dir_.string() +
                 " holds an unfinished change of a program that stopped, which cannot be undone while the "
                 "folder is read-only. Open it once where it may be written (as the user who owns it, for "
                 "example), and the change is undone.";
        return false;
    }
    const int before = held_;
    if (!Lock(LOCK_EX)) return false;
    std::string why;
    const Journal::State found = Journal::Inspect(dir_);
    // A complete change left with its journal was not cut off: nothing to tell.
    if (found.kind != Journal::State::Ended && found.kind != Journal::State::Committed) recovered_ = found;
    const bool ok = Journal::Recover(dir_, &why);
    ++generation_;
    if (!ok) error_ = "The unfinished change of a stopped program could not be undone: " + why;
    if (ok) BumpCounter();
    if (before == LOCK_SH && !Lock(LOCK_SH)) return false;
    return ok;
}

namespace {
// Backups that hold a vault folder's data unsealed: made before the vault, and left by
// a turning on that stopped after its commit.
std::vector<std::filesystem::path> UnsealedBackups(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    if (!HasVault(dir)) return found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir / "backups", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        const std::string name = it->path().filename().string();
        if (!name.starts_with(".") && it->is_directory(typeEc) &&
            !std::filesystem::exists(it->path() / kVaultFile, typeEc))
            found.push_back(it->path());
    }
    return found;
}
}  // namespace

void Folder::TidyOnce() {
    if (tidied_ || !readOnlyWhy_.empty() || held_ == 0) return;
    tidied_ = true;
    struct stat st {};
    // Others must not even see the names of the album's days or the backups' times.
    if (::stat(dir_.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        (void)::chmod(dir_.c_str(), st.st_mode & 07700);
    if (!Journal::HasLeftovers(dir_) && UnsealedBackups(dir_).empty()) return;
    const int before = held_;
    if (before != LOCK_EX && !Lock(LOCK_EX)) return;
    if (!Journal::IsHot(dir_)) {
        Journal::SweepLeftovers(dir_);
        bool removed = false;
        for (const auto& path : UnsealedBackups(dir_)) {
            std::error_code ec;
            removed = std::filesystem::remove_all(path, ec) > 0 || removed;
        }
        if (removed) SyncFolder(dir_ / "backups");
    }
    if (before == LOCK_SH) Lock(LOCK_SH);
}

void Folder::NoticeChanges() {
    bool changed = false;
    const std::uint64_t counter = ReadCounter();
    if (counterKnown_ && counter != counter_) changed = true;
    counter_ = counter;
    counterKnown_ = true;
    for (RecordFile* f : files_)
        if (f->CheckIdentity()) changed = true;
    if (changed) ++changesSeen_, ++generation_;
    if (changed && vaultKey_ && vaultHooks_ && vaultHooks_->idOf && vaultHooks_->idOf(dir_) != vaultId_) {
        vaultKey_.reset();
        vaultId_.clear();
        CloseFiles();
    }
}

void Folder::RememberFiles() {
    for (RecordFile* f : files_) f->RememberIdentity();
}

bool Folder::BeginRead() {
    if (inSession()) {
        ++readDepth_;
        return true;
    }
    if (!OpenLock(false)) return false;
    if (!Lock(LOCK_SH)) return false;
    if (!RecoverIfHot()) {
        Unlock();
        return false;
    }
    TidyOnce();
    NoticeChanges();
    ++readDepth_;
    return true;
}

void Folder::EndRead() {
    if (readDepth_ == 0) return;
    if (--readDepth_ > 0 || writeDepth_ > 0) return;
    RememberFiles();
    Unlock();
}

bool Folder::BeginWrite() {
    if (writeDepth_ > 0) {
        ++writeDepth_;
        return true;
    }
    if (!OpenLock()) return false;
    if (!readOnlyWhy_.empty()) {
        error_ = readOnlyWhy_;
        return false;
    }
    const bool reading = readDepth_ > 0;
    if (!Lock(LOCK_EX) || !RecoverIfHot()) {
        if (!reading)
            Unlock();
        else
            Lock(LOCK_SH);
        return false;
    }
    TidyOnce();
    // Taking the lock over from a shared one may have let another writer in: look again.
    NoticeChanges();
    journal_.Start();
    failed_ = false;
    error_.clear();
    ++writeDepth_;
    if (beforeWrite_ && !inHook_) {
        inHook_ = true;
        beforeWrite_(*this);
        inHook_ = false;
    }
    return true;
}

void Folder::Fail(const std::string& why) {
    if (!failed_ || error_.empty()) error_ = why;
    failed_ = true;
}

bool Folder::EndWrite(bool commit) {
    if (writeDepth_ == 0) return false;
    // An inner transaction given up on takes the whole one with it.
    if (!commit) failed_ = true;
    if (--writeDepth_ > 0) return !failed_;
    bool ok = !failed_;
    // A vault's manifest follows every change of its data files, in the same transaction.
    std::uint64_t vaultCounter = 0;
    const VaultHooks* hooks = vaultKey_ ? vaultHooks_ : nullptr;
    if (ok && hooks && hooks->beforeCommit && HasVault(dir_)) {
        const std::vector<std::string> changed = journal_.ChangedNames();
        if (std::any_of(changed.begin(), changed.end(), [](const std::string& n) { return IsVaultFileName(n); })) {
            // The manifest is made from the files on disk: the new bytes go there first
            // (journal synced before them), so a vault's save takes more than two syncs.
            if (!journal_.Flush()) {
                ok = false;
                failed_ = true;
                error_ = journal_.error();
            } else if (std::string why = hooks->beforeCommit(*this, changed, &vaultCounter); !why.empty()) {
                ok = false;
                failed_ = true;
                error_ = why;
            }
        }
    }
    if (ok) ok = journal_.Commit();
    if (ok && vaultCounter > 0 && hooks && hooks->afterCommit) hooks->afterCommit(dir_, vaultCounter);
    if (!ok) {
        ++generation_;
        if (!failed_ && error_.empty()) error_ = journal_.error();
        // A rollback that fails leaves the journal in place, and the next process to open
        // the folder rolls back from it.
        if (!journal_.Rollback() && error_.empty()) error_ = journal_.error();
    }
    BumpCounter();
    RememberFiles();
    failed_ = false;
    if (readDepth_ > 0)
        Lock(LOCK_SH);
    else
        Unlock();
    return ok;
}

void Folder::LookForChanges() {
    if (BeginRead()) EndRead();
}

}  // namespace velmora
