// The plain backend: the file on disk holds the bytes as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/storage/FileBackend.h"
#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/PageSeal.h"
#include "core/storage/SealedFolder.h"

namespace velmora {
namespace {

bool IsPermissionError(int err) { return err == EACCES || err == EROFS || err == EPERM; }

class PlainBackend final : public FileBackend {
public:
    PlainBackend(std::filesystem::path path, Folder* folder) : path_(std::move(path)), folder_(folder) {}
    ~PlainBackend() override { close(); }

    bool open() override {
        if (fd_ >= 0 || missing_) return true;
        readOnlyErrno_ = 0;
        // Only a change makes a missing file: a read sees it as empty and leaves no trace.
        const bool create = !folder_ || folder_->writing();
        if (folder_ && folder_->readsAsEmpty()) {
            missing_ = true;
            return true;
        }
        const bool existed = ::access(path_.c_str(), F_OK) == 0;
        fd_ = Io().open(path_.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd_ < 0 && !create && errno == ENOENT) {
            missing_ = true;
            return true;
        }
        // A change will rely on the new file's name: it must survive a power cut. Where
        // the journal is still to be made, the folder sync that follows it holds this name.
        if (fd_ >= 0 && !existed && std::filesystem::exists(path_.parent_path() / kJournalFile) &&
            !SyncFolder(path_.parent_path())) {
            const int err = errno;
            Io().close(fd_);
            fd_ = -1;
            return failed(err);
        }
        if (fd_ < 0 && IsPermissionError(errno)) {
            readOnlyErrno_ = errno;
            // A file or folder we may not write is still read.
            fd_ = Io().open(path_.c_str(), O_RDONLY | O_CLOEXEC, 0);
            if (fd_ < 0 && errno == ENOENT) {
                missing_ = true;
                return true;
            }
        }
        if (fd_ < 0) return failed(errno);
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int err = S_ISDIR(st.st_mode) ? EISDIR : errno != 0 ? errno : EINVAL;
            Io().close(fd_);
            fd_ = -1;
            return failed(err);
        }
        // A vault's file whose header has gone missing: read as plain it would look empty,
        // and a write would ruin it.
        if (LooksSealed(fd_)) {
            Io().close(fd_);
            fd_ = -1;
            error_ = path_.string() + ": encrypted by a vault whose " + kVaultFile + " is missing from the folder";
            return false;
        }
        return true;
    }

    void close() override {
        if (fd_ >= 0) Io().close(fd_);
        fd_ = -1;
        missing_ = false;
    }

    bool isOpen() const override { return fd_ >= 0 || missing_; }
    bool missing() const override { return missing_; }
    bool writable() const override { return fd_ >= 0 && readOnlyErrno_ == 0; }
    int readOnlyErrno() const override { return readOnlyErrno_; }

    std::int64_t size() override {
        if (missing_) return 0;
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
        return folder_ ? folder_->journal().SizeThrough(path_.filename().string(), st.st_size) : st.st_size;
    }

    bool read(std::int64_t offset, char* out, std::size_t len) override {
        if (missing_ || fd_ < 0) return failed(ENOENT);
        if (folder_)
            return folder_->journal().ReadThrough(path_.filename().string(), fd_, static_cast<off_t>(offset), out,
                                                  len) ||
                   failed(errno);
        return PreadFull(fd_, out, len, static_cast<off_t>(offset)) || failed(errno);
    }

    bool write(const std::vector<ByteRun>& runs) override {
        if (!writable()) return failed(readOnlyErrno_ != 0 ? readOnlyErrno_ : EBADF);
        if (folder_) {
            // The original bytes go to the journal; the new ones wait there for the commit,
            // which syncs the journal before any of them reaches the file.
            Journal& journal = folder_->journal();
            const int file = journal.Touch(path_.filename().string(), fd_);
            bool ok = file >= 0;
            for (std::size_t i = 0; ok && i < runs.size(); ++i)
                ok = journal.Protect(file, static_cast<off_t>(runs[i].offset), runs[i].data.size(), runs[i].original);
            for (std::size_t i = 0; ok && i < runs.size(); ++i)
                ok = journal.Write(file, static_cast<off_t>(runs[i].offset), runs[i].data);
            if (!ok) error_ = journal.error();
            return ok;
        }
        for (const ByteRun& r : runs)
            if (!PwriteFull(fd_, r.data.data(), r.data.size(), static_cast<off_t>(r.offset))) return failed(errno);
        return true;
    }

    bool sync() override { return fd_ < 0 || Io().fsync(fd_) == 0 || failed(errno); }

    const std::filesystem::path& diskPath() const override { return path_; }
    int diskFd() const override { return fd_; }

private:
    bool failed(int err) {
        error_ = IoFailure(path_, err);
        return false;
    }

    std::filesystem::path path_;
    Folder* folder_;
    int fd_ = -1;
    bool missing_ = false;
    int readOnlyErrno_ = 0;
};

}  // namespace

std::unique_ptr<FileBackend> MakePlainBackend(std::filesystem::path path, Folder* folder) {
    return std::make_unique<PlainBackend>(std::move(path), folder);
}

}  // namespace velmora
