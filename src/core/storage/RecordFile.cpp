#include "core/storage/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"

namespace velmora {
namespace {

bool IsPermissionError(int err) { return err == EACCES || err == EROFS || err == EPERM; }

std::int64_t MtimeNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

RecordFile::RecordFile(std::filesystem::path path, int recordLength, std::shared_ptr<Folder> folder)
    : path_(std::move(path)), recordLength_(recordLength), folder_(std::move(folder)) {
    if (folder_) folder_->Attach(this);
}

RecordFile::~RecordFile() {
    close();
    if (folder_) folder_->Detach(this);
}

bool RecordFile::failed(int err) {
    error_ = IoFailure(path_, err);
    return false;
}

bool RecordFile::open() {
    if (fd_ >= 0) return true;
    missing_ = false;
    fd_ = Io().open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    writable_ = fd_ >= 0;
    if (fd_ < 0 && IsPermissionError(errno)) {
        openError_ = errno;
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
    return true;
}

void RecordFile::close() {
    if (fd_ >= 0) {
        // Inside a folder the transaction syncs what it changed.
        if (dirty_ && Io().fsync(fd_) != 0) failed(errno);
        Io().close(fd_);
    }
    fd_ = -1;
    missing_ = false;
    dirty_ = false;
}

bool RecordFile::beginRead() {
    if (!folder_) return true;
    if (folder_->BeginRead()) return true;
    error_ = folder_->error();
    return false;
}

void RecordFile::endRead() {
    if (folder_) folder_->EndRead();
}

std::int32_t RecordFile::count() {
    if (!open() || missing_) return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    auto n = static_cast<long long>(st.st_size) / recordLength_;
    return static_cast<std::int32_t>(std::min<long long>(n, INT32_MAX - 1));
}

bool RecordFile::read(std::int32_t n, std::string& out) {
    if (!beginRead()) return false;
    bool ok = n >= 1 && n <= count();
    if (ok) {
        out.resize(static_cast<std::size_t>(recordLength_));
        ok = PreadFull(fd_, out.data(), out.size(), static_cast<off_t>(n - 1) * recordLength_) || failed(errno);
    }
    endRead();
    return ok;
}

bool RecordFile::write(std::int32_t n, std::string_view record) {
    return writeMany({{n, std::string(record)}});
}

bool RecordFile::writeMany(const std::vector<std::pair<std::int32_t, std::string>>& records,
                           const std::vector<std::string>* original) {
    if (records.empty()) return true;
    for (const auto& r : records)
        if (r.first < 1 || r.second.size() != static_cast<std::size_t>(recordLength_)) return false;
    if (!folder_) return open() && writeRuns(records, nullptr);
    // A change outside a transaction is a transaction of its own.
    const bool own = !folder_->writing();
    if (own && !folder_->BeginWrite()) {
        error_ = folder_->error();
        return false;
    }
    bool ok = open() && writeRuns(records, original);
    if (!ok) folder_->Fail(error_);
    if (own && !folder_->EndWrite(true)) {
        ok = false;
        error_ = folder_->error();
    }
    return ok;
}

bool RecordFile::writeRuns(const std::vector<std::pair<std::int32_t, std::string>>& records,
                           const std::vector<std::string>* original) {
    if (missing_ || !writable_) {
        if (folder_ && folder_->readOnly()) {
            error_ = folder_->readOnlyReason();
            return false;
        }
        return failed(openError_);
    }
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return records[a].first < records[b].first; });
    if (folder_) {
        // The original bytes go to the journal, and are synced there, before any changes.
        Journal& journal = folder_->journal();
        const int file = journal.Touch(path_.filename().string(), fd_);
        bool ok = file >= 0;
        for (std::size_t k = 0; ok && k < order.size(); ++k) {
            const std::size_t i = order[k];
            const char* now = original && !(*original)[i].empty() ? (*original)[i].data() : nullptr;
            ok = journal.Protect(file, static_cast<off_t>(records[i].first - 1) * recordLength_,
                                 static_cast<std::size_t>(recordLength_), now);
        }
        if (!ok || !journal.Flush()) {
            error_ = journal.error();
            return false;
        }
    } else {
        dirty_ = true;
    }
    std::string run;
    std::int32_t runStart = 0, runEnd = 0;
    auto flush = [&]() {
        if (run.empty()) return true;
        bool ok = PwriteFull(fd_, run.data(), run.size(), static_cast<off_t>(runStart - 1) * recordLength_);
        run.clear();
        return ok || failed(errno);
    };
    for (std::size_t i : order) {
        const auto& r = records[i];
        if (!run.empty() && r.first == runEnd) {  // the same record twice: the later write wins
            run.replace(run.size() - recordLength_, recordLength_, r.second);
            continue;
        }
        if (!run.empty() && r.first != runEnd + 1 && !flush()) return false;
        if (run.empty()) runStart = r.first;
        run += r.second;
        runEnd = r.first;
        // Long runs go out in blocks, so memory stays bounded whatever is written.
        if (run.size() >= kBlockBytes && !flush()) return false;
    }
    return flush();
}

bool RecordFile::CheckIdentity() {
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (fd_ >= 0) {
        struct stat mine {};
        // Replaced by a rename (a sync tool, a restore): the next access opens the new file.
        if (!exists || ::fstat(fd_, &mine) != 0 || mine.st_ino != st.st_ino || mine.st_dev != st.st_dev) close();
    } else if (missing_ && exists) {
        close();
    }
    if (!seen_.known) return false;
    if (!exists) return seen_.ino != 0;
    return st.st_ino != seen_.ino || st.st_dev != seen_.dev || st.st_size != seen_.size ||
           MtimeNs(st) != seen_.mtimeNs;
}

void RecordFile::RememberIdentity() {
    struct stat st {};
    seen_.known = true;
    if ((fd_ >= 0 ? ::fstat(fd_, &st) : ::stat(path_.c_str(), &st)) != 0) {
        seen_ = Identity{};
        seen_.known = true;
        return;
    }
    seen_.dev = st.st_dev;
    seen_.ino = st.st_ino;
    seen_.size = st.st_size;
    seen_.mtimeNs = MtimeNs(st);
}

RecordFile::ScanBuffer RecordFile::takeBuffer(std::size_t bytes) {
    ScanBuffer buffer;
    if (block_ && blockSize_ >= bytes) {
        buffer.data = std::move(block_);
        buffer.size = blockSize_;
        blockSize_ = 0;
    } else {
        buffer.data = std::make_unique_for_overwrite<char[]>(bytes);
        buffer.size = bytes;
    }
    return buffer;
}

void RecordFile::giveBack(ScanBuffer buffer) {
    if (buffer.size > blockSize_) {
        block_ = std::move(buffer.data);
        blockSize_ = buffer.size;
    }
}

bool RecordFile::readBlock(std::int32_t start, std::int32_t n, char* out) {
    return PreadFull(fd_, out, static_cast<std::size_t>(n) * recordLength_,
                     static_cast<off_t>(start - 1) * recordLength_) ||
           failed(errno);
}

std::string RecordFile::readRange(std::int32_t first, std::int32_t last) {
    std::string out;
    if (!beginRead()) return out;
    if (open() && !missing_) {
        first = std::max(first, 1);
        last = std::min(last, count());
        if (last >= first) {
            out.resize(static_cast<std::size_t>(last - first + 1) * recordLength_);
            if (!PreadFull(fd_, out.data(), out.size(), static_cast<off_t>(first - 1) * recordLength_)) {
                failed(errno);
                out.clear();
            }
        }
    }
    endRead();
    return out;
}

}  // namespace velmora
