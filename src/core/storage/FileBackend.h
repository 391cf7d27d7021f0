#pragma once
// The bytes of one data file as the record layer sees them. The plain backend is the file
// on disk as it is; another backend (the vault) may keep them transformed in a file of its
// own. Whatever it writes on disk, a backend gives the folder's journal the original bytes
// before it changes them, so transactions work the same over every backend.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class Folder;
class SecretKey;

// A range to write: its new bytes, and (when the caller has them) the bytes there now.
struct ByteRun {
    std::int64_t offset;
    std::string data;
    const char* original = nullptr;  // data.size() bytes, or nullptr
};

class FileBackend {
public:
    virtual ~FileBackend() = default;
    // Opens the file, creating an empty one when it is missing and may be made. False
    // (error set) when it cannot be opened; a file that is absent and may not be made
    // opens as missing and reads as empty.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool missing() const = 0;
    virtual bool writable() const = 0;
    // Why it was opened read-only (an errno), 0 when it is writable.
    virtual int readOnlyErrno() const = 0;

    // Bytes in the file; -1 on error.
    virtual std::int64_t size() = 0;
    virtual bool read(std::int64_t offset, char* out, std::size_t len) = 0;
    // Writes the runs (ordered by offset, not overlapping) inside the folder's transaction.
    virtual bool write(const std::vector<ByteRun>& runs) = 0;
    // Syncs a file used without a folder (inside one, the transaction syncs).
    virtual bool sync() = 0;

    // The file on disk that holds the bytes: the folder compares its identity between
    // sessions, and a replaced file is opened anew.
    virtual const std::filesystem::path& diskPath() const = 0;
    virtual int diskFd() const = 0;

    const std::string& error() const { return error_; }

protected:
    std::string error_;
};

// The plain file at path; with a folder, its changes go through the folder's journal.
std::unique_ptr<FileBackend> MakePlainBackend(std::filesystem::path path, Folder* folder);
// The file at path sealed under the folder's vault key (nullptr: the vault is locked, and
// opening fails saying so).
std::unique_ptr<FileBackend> MakeVaultBackend(std::filesystem::path path, Folder* folder,
                                              std::shared_ptr<const SecretKey> key);

}  // namespace velmora
