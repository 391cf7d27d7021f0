#pragma once
// Every system call by which the storage layer changes or syncs a file goes through one
// object, so that a test can fail or stop the k-th write, sync, truncate or rename.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

class FileIo {
public:
    virtual ~FileIo() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual int close(int fd);
    virtual ssize_t pread(int fd, void* buf, std::size_t len, off_t offset);
    virtual ssize_t pwrite(int fd, const void* buf, std::size_t len, off_t offset);
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, off_t length);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int link(const char* from, const char* to);
};

// The one in use: the plain system calls unless a test installed another.
FileIo& Io();
// Installs io (nullptr: back to the system calls); returns the previous one.
FileIo* SetIo(FileIo* io);

// Whole reads and writes; false with errno set (EIO for an unexpected end of file).
bool PreadFull(int fd, char* buf, std::size_t len, off_t offset);
bool PwriteFull(int fd, const char* buf, std::size_t len, off_t offset);
// Writes bytes as the whole of a new file (mode 0600, never through a link) and syncs it;
// with exclusive, a file already there is an error, else it is emptied first. Empty on
// success, else the reason as IoFailure gives it.
std::string WriteSyncedFile(const std::filesystem::path& file, std::string_view bytes, bool exclusive);
// Syncs a folder so that a new, renamed or removed name in it survives a power cut.
bool SyncFolder(const std::filesystem::path& folder);

// "<file>: No space left on device" for the errno of a failed call.
std::string IoFailure(const std::filesystem::path& file, int err);

}  // namespace velmora
