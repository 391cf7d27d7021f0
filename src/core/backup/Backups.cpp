#include "core/backup/Backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "core/backup/BackupFiles.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/Storage.h"
#include "core/vault/Vault.h"
#include "core/vault/VaultHeader.h"

namespace velmora {
namespace {

constexpr std::size_t kChunk = 1 << 16;

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) Io().close(fd);
    }
};

bool ValidId(const std::string& id) {
    return !id.empty() && id.front() != '.' && id.find('/') == std::string::npos && id != "..";
}

// Reads fd from its start a chunk at a time, measuring what it reads into out and handing
// each chunk and its offset to use; false (errno set) on a read error or when use fails.
template <class Use>
bool ReadMeasured(int fd, ManifestEntry& out, Use&& use) {
    std::vector<char> buf(kChunk);
    Crc32 crc;
    std::int64_t size = 0;
    for (;;) {
        const ssize_t got = Io().pread(fd, buf.data(), buf.size(), static_cast<off_t>(size));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (!use(buf.data(), static_cast<std::size_t>(got), static_cast<off_t>(size))) return false;
        crc.add(buf.data(), static_cast<std::size_t>(got));
        size += got;
    }
    out.size = size;
    out.crc = crc.value();
    return true;
}

// Size and checksum of a file; false (errno set) when it cannot be read.
bool Measure(const std::filesystem::path& file, ManifestEntry& out) {
    Fd in{::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    return in.fd >= 0 && ReadMeasured(in.fd, out, [](const char*, std::size_t, off_t) { return true; });
}

// Copies from into a new file to (mode 0600, never through a link), synced; measures
// what was read. Empty on success, else the reason.
std::string CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, ManifestEntry& read) {
    Fd in{::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (in.fd < 0) return IoFailure(from, errno);
    Fd out{Io().open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (out.fd < 0) return IoFailure(to, errno);
    bool writeFailed = false;
    const bool copied = ReadMeasured(in.fd, read, [&](const char* bytes, std::size_t n, off_t at) {
        writeFailed = !PwriteFull(out.fd, bytes, n, at);
        return !writeFailed;
    });
    if (!copied) return IoFailure(writeFailed ? to : from, errno);
    if (Io().fsync(out.fd) != 0) return IoFailure(to, errno);
    const int fd = out.fd;
    out.fd = -1;
    if (Io().close(fd) != 0) return IoFailure(to, errno);
    return {};
}

std::string MakeFolder(const std::filesystem::path& dir) {
    if (::mkdir(dir.c_str(), 0700) == 0) return {};
    if (errno != EEXIST) return IoFailure(dir, errno);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return IoFailure(dir, errno);
    return S_ISDIR(st.st_mode) ? std::string() : IoFailure(dir, ENOTDIR);
}

std::string Checked(const std::filesystem::path& file, const ManifestEntry& want) {
    ManifestEntry got;
    if (!Measure(file, got)) return IoFailure(file, errno);
    if (got.size != want.size || got.crc != want.crc)
        return file.string() + ": the copy differs from what was recorded (" + std::to_string(got.size) + " of " +
               std::to_string(want.size) + " bytes)";
    return {};
}

// Fills the temporary folder; the backup's manifest, or the reason it failed.
std::string FillBackup(const std::filesystem::path& dataDir, const std::filesystem::path& temp, BackupManifest& m) {
    for (const std::string& name : BackedUpFiles(dataDir)) {
        ManifestEntry entry;
        entry.name = name;
        std::string why = CopyFile(dataDir / name, temp / name, entry);
        // Checked after it is made: the copy on disk reads back as what was read.
        if (why.empty()) why = Checked(temp / name, entry);
        if (!why.empty()) return why;
        m.files.push_back(std::move(entry));
    }
    std::string why = WriteSyncedFile(temp / kManifestFile, FormatManifest(m), true);
    if (why.empty() && !SyncFolder(temp)) why = IoFailure(temp, errno);
    return why;
}

std::string ReadManifest(const std::filesystem::path& backup, std::optional<BackupManifest>& out) {
    std::string text;
    if (!ReadWholeFile(backup / kManifestFile, text)) return IoFailure(backup / kManifestFile, errno);
    out = ParseManifest(text);
    if (!out) return (backup / kManifestFile).string() + ": not a complete backup manifest";
    return {};
}

// The id of the newest backup when it holds exactly the data files there are now.
std::string NewestBackupOfPresentState(const std::filesystem::path& dataDir) {
    std::vector<BackupInfo> backups = ListBackups(dataDir);
    if (backups.empty()) return {};
    const BackupInfo& newest = backups.back();
    const std::vector<std::string> present = BackedUpFiles(dataDir);
    if (present.size() != newest.manifest.files.size()) return {};
    for (const std::string& name : present) {
        const ManifestEntry* kept = newest.manifest.find(name);
        ManifestEntry now;
        if (!kept || !Measure(dataDir / name, now) || now.size != kept->size || now.crc != kept->crc) return {};
    }
    return newest.id;
}

}  // namespace

BackupResult MakeBackup(Folder& folder, const DateTime& now, const std::string& reason) {
    BackupResult result;
    // A shared lock: no transaction is half done while the files are copied (a journal
    // left by a stopped process is rolled back first).
    ReadSession session(folder);
    if (!session.ok()) {
        result.error = folder.error();
        return result;
    }
    // Inside a transaction the files are copied as it left them so far.
    if (folder.writing() && !folder.journal().Flush()) {
        result.error = folder.journal().error();
        folder.Fail(result.error);
        return result;
    }
    const std::filesystem::path dataDir = folder.dir(), backups = dataDir / kBackupsFolder;
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(backups, ec);
    if (std::string why = MakeFolder(backups); !why.empty()) {
        result.error = why;
        return result;
    }
    if (fresh && !SyncFolder(dataDir)) {
        result.error = IoFailure(dataDir, errno);
        return result;
    }
    const std::string id = BackupIdFor(now);
    std::random_device rd;
    const std::filesystem::path temp = backups / (".tmp-" + id + "-" + std::to_string(rd()));
    if (std::string why = MakeFolder(temp); !why.empty()) {
        result.error = why;
        return result;
    }
    BackupManifest manifest;
    manifest.time = now;
    manifest.reason = reason;
    std::string why = FillBackup(dataDir, temp, manifest);
    // Two backups in the same second (or by two processes) get the next free name.
    for (int n = 1; why.empty() && n < 1000; ++n) {
        const std::string candidate = n == 1 ? id : id + "-" + std::to_string(n);
        if (Io().rename(temp.c_str(), (backups / candidate).c_str()) == 0) {
            result.id = candidate;
            break;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) why = IoFailure(backups / candidate, errno);
    }
    if (why.empty() && result.id.empty()) why = (backups / id).string() + ": too many backups in one second";
    if (why.empty() && !SyncFolder(backups)) why = IoFailure(backups, errno);
    if (!why.empty()) {
        // A backup not known to be on disk is no backup: neither name is left behind.
        std::filesystem::remove_all(result.id.empty() ? temp : backups / result.id, ec);
        result.error = why;
        result.id.clear();
        return result;
    }
    result.ok = true;
    return result;
}

std::vector<BackupInfo> ListBackups(const std::filesystem::path& dataDir) {
    std::vector<BackupInfo> list;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dataDir / kBackupsFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeEc;
        const std::string id = it->path().filename().string();
        if (!ValidId(id) || !it->is_directory(typeEc)) continue;
        std::optional<BackupManifest> manifest;
        if (!ReadManifest(it->path(), manifest).empty()) continue;
        list.push_back({id, std::move(*manifest)});
    }
    std::sort(list.begin(), list.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.id < b.id; });
    return list;
}

bool HasBackupOn(const std::filesystem::path& dataDir, const Date& date) {
    const std::string prefix = BackupIdFor(DateTime{date, 0, 0, 0}).substr(0, 9);  // "YYYYMMDD-"
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dataDir / kBackupsFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix)) return true;
    return false;
}

std::string VerifyBackup(const std::filesystem::path& dataDir, const std::string& id) {
    if (!ValidId(id)) return "there is no backup \"" + id + "\"";
    const std::filesystem::path backup = dataDir / kBackupsFolder / id;
    std::error_code ec;
    if (!std::filesystem::is_directory(backup, ec)) return "there is no backup \"" + id + "\"";
    std::optional<BackupManifest> manifest;
    if (std::string why = ReadManifest(backup, manifest); !why.empty()) return why;
    for (const ManifestEntry& f : manifest->files)
        if (std::string why = Checked(backup / f.name, f); !why.empty()) return why;
    return {};
}

RestoreResult RestoreBackup(Storage& storage, const std::string& id, const DateTime& now) {
    RestoreResult result;
    Folder& folder = storage.folder();
    const std::filesystem::path dataDir = folder.dir(), backup = dataDir / kBackupsFolder / id;
    WriteTransaction transaction(folder);
    if (!transaction.ok()) {
        result.error = transaction.error();
        return result;
    }
    // Nothing is touched unless the whole backup reads back as recorded.
    if (std::string why = VerifyBackup(dataDir, id); !why.empty()) {
        result.error = "The backup " + id + " cannot be restored: " + why;
        return result;
    }
    std::optional<BackupManifest> manifest;
    if (std::string why = ReadManifest(backup, manifest); !why.empty()) {
        result.error = why;
        return result;
    }
    // The newest backup may already hold the data as it is now (the day's first backup,
    // made as this transaction began, or one made by hand just before): no second copy.
    result.safetyId = NewestBackupOfPresentState(dataDir);
    if (result.safetyId.empty()) {
        BackupResult safety = MakeBackup(folder, now, "before restore");
        if (!safety.ok) {
            result.error = "No backup of the current data could be made, so nothing was restored: " + safety.error;
            return result;
        }
        result.safetyId = safety.id;
    }

    // Files that already hold the backup's bytes are left alone; the others are kept
    // whole in the journal before they are replaced or removed.
    std::vector<const ManifestEntry*> replace;
    std::vector<std::string> remove;
    for (const ManifestEntry& f : manifest->files) {
        ManifestEntry current;
        if (!Measure(dataDir / f.name, current) || current.size != f.size || current.crc != f.crc)
            replace.push_back(&f);
    }
    for (const std::string& name : BackedUpFiles(dataDir))
        if (!manifest->find(name)) remove.push_back(name);
    Journal& journal = folder.journal();
    bool kept = true;
    // The copies in the making belong to the transaction too: a rollback removes them.
    for (const ManifestEntry* f : replace)
        kept = kept && journal.ProtectWhole("." + f->name + ".restore") && journal.ProtectWhole(f->name);
    for (const std::string& name : remove) kept = kept && journal.ProtectWhole(name);
    if (!kept || !journal.Flush()) {
        result.error = journal.error();
        folder.Fail(result.error);
        return result;
    }
    std::string why;
    for (const ManifestEntry* f : replace) {
        const std::filesystem::path temp = dataDir / ("." + f->name + ".restore");
        ::unlink(temp.c_str());  // left by a stopped restore
        ManifestEntry copied;
        why = CopyFile(backup / f->name, temp, copied);
        if (why.empty() && (copied.size != f->size || copied.crc != f->crc))
            why = (backup / f->name).string() + ": changed while it was restored";
        if (why.empty() && Io().rename(temp.c_str(), (dataDir / f->name).c_str()) != 0)
            why = IoFailure(dataDir / f->name, errno);
        if (!why.empty()) {
            ::unlink(temp.c_str());
            break;
        }
    }
    for (std::size_t i = 0; why.empty() && i < remove.size(); ++i)
        if (Io().unlink((dataDir / remove[i]).c_str()) != 0 && errno != ENOENT)
            why = IoFailure(dataDir / remove[i], errno);
    if (why.empty() && !SyncFolder(dataDir)) why = IoFailure(dataDir, errno);
    if (!why.empty()) {
        folder.Fail(why);
        result.error = why;
        return result;
    }
    // A backup of another vault (made before the vault was turned off and on again, or
    // before a new password) is opened with its own key: this one's is dropped before the
    // commit, so that it never seals the other vault's manifest.
    const std::shared_ptr<const SecretKey> key = folder.vaultKey();
    const std::string keyId = folder.vaultId();
    if (key && VaultIdOf(dataDir) != keyId) folder.SetVaultKey(nullptr);
    if (!transaction.Commit()) {
        folder.SetVaultKey(key, keyId);
        result.error = transaction.error();
        return result;
    }
    // The record files open now are the replaced ones.
    storage.CloseRecordFiles();
    folder.CloseFiles();
    // Going back to the backup's state was wanted: no rollback to warn about later.
    ForgetVaultCounter(dataDir);
    result.ok = true;
    return result;
}

}  // namespace velmora
