/*
 * Routes file system calls through a replaceable FileIo and builds whole reads, whole writes,
 * synced file writes and folder syncs on it. Io gives the installed object or a static system one.
 * The helpers retry interrupted calls and report failure as false with errno, or as text from
 * IoFailure.
 */
#include "core/storage/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velmora {

int FileIo::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileIo::close(int fd) { return ::close(fd); }
ssize_t FileIo::pread(int fd, void* buf, std::size_t len, off_t offset) { return ::pread(fd, buf, len, offset); }
ssize_t FileIo::pwrite(int fd, const void* buf, std::size_t len, off_t offset) {
    return ::pwrite(fd, buf, len, offset);
}
int FileIo::fsync(int fd) { return ::fsync(fd); }
int FileIo::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileIo::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileIo::unlink(const char* path) { return ::unlink(path); }
int FileIo::link(const char* from, const char* to) { return ::link(from, to); }

namespace {
FileIo& SystemIo() {
    static FileIo io;
    return io;
}
// Null selects the system object; a plain global shared by every thread.
FileIo* current = nullptr;
}  // namespace

FileIo& Io() { return current ? *current : SystemIo(); }

FileIo* SetIo(FileIo* io) {
    FileIo* previous = current;
    current = io;
    return previous;
}

bool PreadFull(int fd, char* buf, std::size_t len, off_t offset) {
    while (len > 0) {
        const ssize_t got = Io().pread(fd, buf, len, offset);
        // EINTR retries the same call; a partial read moves on from where it stopped.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // End of file before len bytes is a failure, with errno set to EIO.
        if (got == 0) {
            errno = EIO;
            return false;
        }
        buf += got;
        len -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

std::string WriteSyncedFile(const std::filesystem::path& file, std::string_view bytes, bool exclusive) {
    // O_NOFOLLOW refuses a symbolic link as the file itself; O_EXCL fails on an existing file, and
    // O_TRUNC empties it.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = Io().open(file.c_str(), flags, 0600);
    if (fd < 0) return IoFailure(file, errno);
    const bool ok = PwriteFull(fd, bytes.data(), bytes.size(), 0) && Io().fsync(fd) == 0;
    // Saved because close may overwrite errno; a close failure is reported only when the write and
    // sync succeeded.
    const int err = errno;
    if (Io().close(fd) != 0 && ok) return IoFailure(file, errno);
    return ok ? std::string() : IoFailure(file, err);
}

bool PwriteFull(int fd, const char* buf, std::size_t len, off_t offset) {
    while (len > 0) {
        const ssize_t put = Io().pwrite(fd, buf, len, offset);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            // A write that puts nothing is reported as a full disk rather than retried forever.
            errno = ENOSPC;
            return false;
        }
        buf += put;
        len -= static_cast<std::size_t>(put);
        offset += put;
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    // Opened and closed directly, but the fsync goes through Io.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = Io().fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

std::string IoFailure(const std::filesystem::path& file, int err) { return file.string() + ": " + std::strerror(err); }

}  // namespace velmora
