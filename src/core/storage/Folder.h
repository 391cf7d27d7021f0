#pragma once
// What one process knows of one data folder: the lock that orders the readers and writers
// of all processes, the journal of the transaction in progress, and whether another
// process or program changed the folder since this one last looked. Every Storage on the
// same folder in a process shares one Folder, so nested use never waits for itself.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/storage/FileBackend.h"
#include "core/storage/Journal.h"

namespace velmora {

inline constexpr const char* kLockFile = "velmora.lock";
// The record files, in the order their sizes follow the counter in the lock file.
inline constexpr std::array<const char*, 4> kRecordFileNames = {"diarym.db", "diaryr.db", "eventsr.db", "notem.db"};

// The sizes on disk the last commit left the record files with, as the lock file keeps
// them (-1: the file was not there); empty when the lock file holds none.
std::vector<std::int64_t> CommittedSizes(const std::filesystem::path& dir);

class RecordFile;

class Folder {
public:
    explicit Folder(std::filesystem::path dir);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The process's Folder of dir, made on first use.
    static std::shared_ptr<Folder> For(const std::filesystem::path& dir);
    // The Folder of dir when a Storage of this process has it open, else nullptr.
    static std::shared_ptr<Folder> Find(const std::filesystem::path& dir);
    // The folders a Storage of this process has open.
    static std::vector<std::filesystem::path> OpenFolders();

    const std::filesystem::path& dir() const { return dir_; }

    // Sessions nest; the outermost takes the lock (shared for reading, exclusive for
    // writing), rolls back a journal a stopped process left behind, and looks for changes
    // by others. False when the folder cannot be read or written now; error() says why.
    bool BeginRead();
    void EndRead();
    bool BeginWrite();
    // The outermost end commits (or, when commit is false or a write failed, rolls back);
    // false when the transaction did not commit.
    bool EndWrite(bool commit);
    bool writing() const { return writeDepth_ > 0; }
    bool inSession() const { return readDepth_ + writeDepth_ > 0; }

    Journal& journal() { return journal_; }
    // A change inside the transaction failed: the whole transaction rolls back.
    void Fail(const std::string& why);
    bool failed() const { return failed_; }
    // Why the last session or transaction failed.
    const std::string& error() const { return error_; }

    // True when this process may not write the folder (read-only mount, permissions).
    bool readOnly();
    const std::string& readOnlyReason() const { return readOnlyWhy_; }
    // A read of a folder that holds nothing of ours yet: it creates nothing there (not even
    // the lock), and every record file reads as empty until the next session looks again.
    bool readsAsEmpty() const { return emptyRead_ && writeDepth_ == 0; }

    // For a helper thread's reading: the sessions change nothing on disk. One that finds a
    // stopped program's change fails instead of undoing it (the window undoes it and tells
    // the user), and the folder is not tidied.
    void SetChangesNothing() {
        changesNothing_ = true;
        tidied_ = true;
    }
    // The folder's change counter as the outermost session in progress read it.
    std::uint64_t changeCounter() const { return counter_; }

    // The journal a stopped process left behind, as this process found it before undoing
    // it; kind Absent while none was found.
    const Journal::State& recoveredJournal() const { return recovered_; }

    // Grows by one each time a session notices a change made by another process or
    // program (a commit elsewhere, a record file written or replaced behind our back).
    std::uint64_t changesSeen() const { return changesSeen_; }
    // A short read session that only looks for such changes.
    void LookForChanges();
    // Grows whenever bytes on disk may differ from what this process last read or wrote:
    // a change by another process, a rollback. What is kept from reading is stale then.
    std::uint64_t generation() const { return generation_; }

    // How the bytes of a data file of this folder are kept: sealed when the folder is a
    // vault, else plain.
    std::unique_ptr<FileBackend> MakeBackend(const std::filesystem::path& path);
    // The master key of the folder's vault once unlocked, the id of that vault's header,
    // and the vault layer's hooks (it alone knows its header and manifest); nullptr when
    // locked or none. When another process makes the folder another vault
    // (off and on again, a restored backup), the key is dropped at the next session, so
    // that it never seals a page of a vault it does not belong to.
    // What the vault layer does for the folder while its key is held: read the id of the
    // header on disk, bring its manifest up to date before a commit, and remember the
    // folder's counter after one. The record engine calls them and knows nothing more.
    struct VaultHooks {
        std::string (*idOf)(const std::filesystem::path& dir) = nullptr;
        std::string (*beforeCommit)(Folder& folder, const std::vector<std::string>& changed,
                                    std::uint64_t* counter) = nullptr;
        void (*afterCommit)(const std::filesystem::path& dir, std::uint64_t counter) = nullptr;
    };
    void SetVaultKey(std::shared_ptr<const SecretKey> key, std::string vaultId = {},
                     const VaultHooks* hooks = nullptr) {
        vaultKey_ = std::move(key);
        vaultId_ = std::move(vaultId);
        vaultHooks_ = vaultKey_ ? hooks : nullptr;
    }
    const std::shared_ptr<const SecretKey>& vaultKey() const { return vaultKey_; }
    // What opening the vault found that is no damage but must be said (the folder went
    // back to an earlier state); empty when nothing.
    const std::string& vaultWarning() const { return vaultWarning_; }
    void SetVaultWarning(std::string warning) { vaultWarning_ = std::move(warning); }
    const std::string& vaultId() const { return vaultId_; }
    // Closes every record file of the folder in this process: each reopens on its next
    // access, in the way the folder then keeps its files.
    void CloseFiles();

    void Attach(RecordFile* file);
    void Detach(RecordFile* file);
    // by wrote records: other handles of the same file in this process drop their index.
    void Wrote(const RecordFile* by);

    // Runs at the start of every outermost transaction, under the exclusive lock and
    // before anything changes (the daily backup); it must not write through this folder.
    using BeforeWriteHook = std::function<void(Folder&)>;
    void SetBeforeWriteHook(BeforeWriteHook hook) { beforeWrite_ = std::move(hook); }

private:
    // create: false for a read, which makes no lock file in a folder that holds nothing.
    bool OpenLock(bool create = true);
    bool Lock(int operation);
    void Unlock();
    bool RecoverIfHot();
    // Once per process: the folder made private to its owner, and what a stopped
    // transaction left beside the files removed (see Journal::SweepLeftovers).
    void TidyOnce();
    void NoticeChanges();
    void RememberFiles();
    void BumpCounter();
    std::uint64_t ReadCounter();

    std::filesystem::path dir_;
    Journal journal_;
    int lockFd_ = -1;
    bool lockWritable_ = false;
    bool lockTried_ = false;
    int held_ = 0;  // 0, LOCK_SH or LOCK_EX
    int readDepth_ = 0, writeDepth_ = 0;
    bool failed_ = false;
    std::string error_;
    std::string readOnlyWhy_;
    Journal::State recovered_;
    bool counterKnown_ = false;
    std::uint64_t counter_ = 0;
    std::uint64_t changesSeen_ = 0;
    std::uint64_t generation_ = 0;
    std::vector<RecordFile*> files_;
    std::shared_ptr<const SecretKey> vaultKey_;
    std::string vaultId_;
    const VaultHooks* vaultHooks_ = nullptr;
    std::string vaultWarning_;
    BeforeWriteHook beforeWrite_;
    bool inHook_ = false;
    bool tidied_ = false;
    bool emptyRead_ = false;
    bool changesNothing_ = false;
};

// While it lives, Folder::For and Folder::Find of dir on this thread give a Folder of the
// thread's own instead of the process's shared one (which is not made for two threads): a
// worker thread then uses the folder as another process would, ordered by its lock.
class ThreadFolder {
public:
    explicit ThreadFolder(const std::filesystem::path& dir);
    ~ThreadFolder();
    ThreadFolder(const ThreadFolder&) = delete;
    ThreadFolder& operator=(const ThreadFolder&) = delete;
};

// Scopes of a session: the destructor of an uncommitted transaction rolls it back.
class ReadSession {
public:
    explicit ReadSession(Folder& folder) : folder_(folder), ok_(folder.BeginRead()) {}
    ~ReadSession() {
        if (ok_) folder_.EndRead();
    }
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;
    bool ok() const { return ok_; }

private:
    Folder& folder_;
    bool ok_;
};

class WriteTransaction {
public:
    explicit WriteTransaction(Folder& folder) : folder_(folder), ok_(folder.BeginWrite()) {}
    ~WriteTransaction() {
        if (ok_ && !ended_) folder_.EndWrite(false);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    // False when the transaction could not begin (see error()).
    bool ok() const { return ok_; }
    // True when every change is on disk (an inner transaction: when none failed so far).
    bool Commit() {
        if (!ok_ || ended_) return false;
        ended_ = true;
        return folder_.EndWrite(true);
    }
    const std::string& error() const { return folder_.error(); }

private:
    Folder& folder_;
    bool ok_;
    bool ended_ = false;
};

}  // namespace velmora
