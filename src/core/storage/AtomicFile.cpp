#include "core/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/PageSeal.h"
#include "core/storage/SealedFolder.h"

namespace velmora {

namespace {

constexpr const char* kLockedVault = "the data folder is a vault and is locked";

std::string WriteAndRename(const std::filesystem::path& file, const std::filesystem::path& dir,
                           std::string_view bytes) {
    std::random_device rd;
    // The writer's process id in the name tells a later sweep whether the file is still in use.
    const std::filesystem::path tmp = dir / ("." + file.filename().string() + ".tmp" + std::to_string(::getpid()) +
                                             "-" + std::to_string(rd() % 1000000));
    auto fail = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        return std::string("cannot ") + what + " " + file.string() + ": " + std::strerror(err);
    };
    // A name planted in the folder (a link) is never followed: the temporary file is new.
    const int fd = Io().open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("cannot write ") + file.string() + ": " + std::strerror(errno);
    const bool written = PwriteFull(fd, bytes.data(), bytes.size(), 0) && Io().fsync(fd) == 0;
    const int err = errno;
    if (Io().close(fd) != 0 && written) return fail("write", errno);
    if (!written) return fail("write", err);
    if (Io().rename(tmp.c_str(), file.c_str()) != 0) return fail("replace", errno);
    if (!SyncFolder(dir)) return std::string("cannot write ") + file.string() + ": " + std::strerror(errno);
    return {};
}

}  // namespace

bool IsStrayTemporary(std::string_view name) {
    const std::size_t tmp = name.rfind(".tmp");
    const std::size_t dash = name.rfind('-');
    if (!name.starts_with('.') || tmp == std::string_view::npos || tmp == 0 || dash == std::string_view::npos ||
        dash < tmp + 5 || dash + 1 == name.size())
        return false;
    long pid = 0;
    for (std::size_t i = tmp + 4; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 1 << 30) return false;
        pid = pid * 10 + (name[i] - '0');
    }
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

namespace {

// Whether a file of the data folder is kept sealed: in a vault, and also where the vault's
// header has gone missing but the file is sealed, so that it is never replaced by plain bytes.
bool Sealed(const std::filesystem::path& dir, const std::filesystem::path& file) {
    return HasVault(dir) || LooksSealed(file);
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string name = file.filename().string();
    const bool sealable = IsVaultFileName(name);
    // A file of a data folder that this process has open is replaced inside the folder's
    // transaction: under its lock, and undone with the rest when the transaction fails.
    std::shared_ptr<Folder> folder = Folder::Find(dir);
    if (!folder) {
        // Without the vault's key the file cannot be sealed, and never goes out plain.
        if (sealable && Sealed(dir, file)) return "cannot write " + file.string() + ": " + kLockedVault;
        return WriteAndRename(file, dir, bytes);
    }
    WriteTransaction transaction(*folder);
    if (!transaction.ok()) return "cannot write " + file.string() + ": " + transaction.error();
    Journal& journal = folder->journal();
    std::string failure;
    std::string sealed;
    if (sealable && Sealed(dir, file)) {
        if (folder->vaultKey()) {
            sealed = SealWhole(*folder->vaultKey(), name, bytes);
            bytes = sealed;
        } else {
            failure = "cannot write " + file.string() + ": " + kLockedVault;
        }
    }
    if (failure.empty() && (!journal.ProtectWhole(name) || !journal.Flush())) failure = journal.error();
    if (failure.empty()) failure = WriteAndRename(file, dir, bytes);
    if (!failure.empty()) {
        folder->Fail(failure);
        return failure;
    }
    if (!transaction.Commit()) return "cannot write " + file.string() + ": " + transaction.error();
    return {};
}

bool ReadDataFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string name = file.filename().string();
    if (!IsVaultFileName(name) || !Sealed(dir, file)) {
        if (ReadWholeFile(file, out)) return true;
        error = "cannot read " + file.string();
        return false;
    }
    std::shared_ptr<Folder> folder = Folder::Find(dir);
    if (!folder || !folder->vaultKey()) {
        error = "cannot read " + file.string() + ": " + kLockedVault;
        return false;
    }
    std::string sealed;
    {
        // Read under the lock, so that no half-made change of another process is seen.
        ReadSession session(*folder);
        if (!session.ok()) {
            error = "cannot read " + file.string() + ": " + folder->error();
            return false;
        }
        if (!ReadWholeFile(file, sealed)) {
            error = "cannot read " + file.string();
            return false;
        }
    }
    std::optional<std::string> plain = OpenWhole(*folder->vaultKey(), name, sealed);
    if (!plain) {
        error = file.string() + ": damaged or altered (it fails the vault's check)";
        return false;
    }
    out = std::move(*plain);
    return true;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    // Plain reads: a folder or an unreadable file is a false, never an exception.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        data.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

}  // namespace velmora
