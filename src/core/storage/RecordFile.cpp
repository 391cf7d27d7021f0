/*
 * Keeps a file of fixed-length records on top of a FileBackend, which the folder makes or which is
 * a plain one when there is no folder. Reads run between beginRead and endRead. Writes pass from
 * writeMany through writeRuns to writeSorted, which groups the records into byte runs and keeps
 * the index in step with them. CheckIdentity and RememberIdentity compare the file's stat data
 * from one session to the next, and a block buffer is kept between scans so it can be used again.
 */
#include "core/storage/RecordFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"

namespace velmora {
namespace {

// Two states count as the same only if device, inode, size and modification time in nanoseconds
// all match. For example, 5 s plus 20 ns becomes 5000000020, so a rewrite that keeps the size
// still shows.
RecordFile::DiskIdentity IdentityFrom(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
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

bool RecordFile::failedWith(const std::string& why) {
    error_ = why;
    return false;
}

// closeHandle drops the backend, so each reopen asks the folder again which kind of backend to
// make.
bool RecordFile::open() {
    // The folder decides how the bytes are kept (plain or in the vault) each time the
    // file is opened.
    if (!backend_) backend_ = folder_ ? folder_->MakeBackend(path_) : MakePlainBackend(path_, nullptr);
    // A backend that found the file missing counts as open, so reads of a missing file do not
    // retry the open every time.
    if (backend_->isOpen()) return true;
    return backend_->open() || failedWith(backend_->error());
}

bool RecordFile::isOpen() const { return backend_ && backend_->isOpen(); }

void RecordFile::close() {
    index_.reset();
    closeHandle();
}

void RecordFile::closeHandle() {
    if (!backend_) return;
    // Inside a folder the transaction syncs what it changed.
    if (!folder_ && backend_->isOpen() && !backend_->sync()) error_ = backend_->error();
    backend_.reset();
}

bool RecordFile::beginRead() {
    if (!folder_) return true;
    if (folder_->BeginRead()) return true;
    return failedWith(folder_->error());
}

void RecordFile::endRead() {
    if (folder_) folder_->EndRead();
}

std::int32_t RecordFile::count() {
    if (!open()) return 0;
    const std::int64_t bytes = backend_->size();
    if (bytes < 0) return 0;
    // A short tail is dropped: with 100-byte records, 250 bytes give 2. The cap at INT32_MAX - 1
    // keeps count() + 1, the append position, within int32.
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes / recordLength_, INT32_MAX - 1));
}

std::int64_t RecordFile::byteSize() {
    if (!open()) return -1;
    return backend_->size();
}

bool RecordFile::read(std::int32_t n, std::string& out) {
    if (!beginRead()) return false;
    // count() opens the file, so n = 0 or n past the last whole record fails without touching
    // error_.
    bool ok = n >= 1 && n <= count();
    if (ok) {
        out.resize(static_cast<std::size_t>(recordLength_));
        ok = backend_->read(static_cast<std::int64_t>(n - 1) * recordLength_, out.data(), out.size()) ||
             failedWith(backend_->error());
    }
    endRead();
    return ok;
}

bool RecordFile::write(std::int32_t n, std::string_view record) { return writeMany({{n, std::string(record)}}); }

bool RecordFile::writeMany(const std::vector<std::pair<std::int32_t, std::string>>& records,
                           const std::vector<std::string>* original) {
    if (records.empty()) return true;
    // Every record is checked before any is written: one bad number or length rejects the whole
    // batch, and error_ is left unchanged.
    for (const auto& r : records)
        if (r.first < 1 || r.second.size() != static_cast<std::size_t>(recordLength_)) return false;
    if (!folder_) return open() && writeRuns(records, nullptr);
    // A change outside a transaction is a transaction of its own.
    const bool own = !folder_->writing();
    if (own && !folder_->BeginWrite()) return failedWith(folder_->error());
    // A file a read found missing is made now.
    if (backend_ && backend_->missing()) backend_->close();
    bool ok = open() && writeRuns(records, original);
    if (!ok) folder_->Fail(error_);
    // A failed EndWrite turns even a successful write into a failure.
    if (own && !folder_->EndWrite(true)) {
        ok = false;
        error_ = folder_->error();
    }
    return ok;
}

bool RecordFile::writeRuns(const std::vector<std::pair<std::int32_t, std::string>>& records,
                           const std::vector<std::string>* original) {
    if (!backend_->writable()) {
        if (folder_ && folder_->readOnly()) return failedWith(folder_->readOnlyReason());
        // A backend that is not writable but recorded no errno gets EBADF as its reason.
        if (backend_->readOnlyErrno() == 0) return failedWith(IoFailure(path_, EBADF));
        return failedWith(path_.string() + ": the file is read-only (" + std::strerror(backend_->readOnlyErrno()) +
                          ")");
    }
    const bool ok = writeSorted(records, original);
    // The index follows the bytes this process wrote; after a failure no one knows what
    // the file holds until the transaction is rolled back, so it is dropped.
    if (!ok) index_.reset();
    // The index is updated only after a successful write, in the records' given order, so with a
    // duplicate number the later record wins here, as it does in the file.
    if (index_)
        for (const auto& r : records) index_->Written(r.first, r.second.data());
    // Another handle of the same file in this process keeps an index of its own.
    if (folder_) folder_->Wrote(this);
    return ok;
}

bool RecordFile::writeSorted(const std::vector<std::pair<std::int32_t, std::string>>& records,
                             const std::vector<std::string>* original) {
    // The sort is stable, so records with the same number keep their given order and the later one
    // overwrites the earlier.
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return records[a].first < records[b].first; });
    // Neighbouring records go out as one run; the same record twice: the later one wins.
    // Runs are cut at a block's size, so memory stays bounded whatever is written.
    std::vector<ByteRun> runs;
    std::vector<std::string> originals;
    std::size_t bytes = 0;
    auto flush = [&]() {
        for (std::size_t i = 0; i < runs.size(); ++i)
            if (!originals[i].empty()) runs[i].original = originals[i].data();
        const bool ok = runs.empty() || backend_->write(runs) || failedWith(backend_->error());
        runs.clear();
        originals.clear();
        bytes = 0;
        return ok;
    };
    std::int32_t runEnd = 0;
    for (std::size_t i : order) {
        const auto& r = records[i];
        const std::string* was =
            original && i < original->size() && !(*original)[i].empty() ? &(*original)[i] : nullptr;
        // Same number as the last record: its bytes are replaced in place, and the original of the
        // first copy is kept.
        if (!runs.empty() && r.first == runEnd) {
            runs.back().data.replace(runs.back().data.size() - recordLength_, recordLength_, r.second);
            continue;
        }
        // A run carries the original bytes of all its records or of none.
        const bool extends = !runs.empty() && r.first == runEnd + 1 && (was != nullptr) == !originals.back().empty();
        if (!extends) {
            // A flush happens only when a new run starts, once 1 MiB has gathered.
            if (bytes >= kBlockBytes && !flush()) return false;
            runs.push_back({static_cast<std::int64_t>(r.first - 1) * recordLength_, {}, nullptr});
            originals.emplace_back();
        }
        runs.back().data += r.second;
        if (was) originals.back() += *was;
        runEnd = r.first;
        bytes += r.second.size();
    }
    return flush();
}

bool RecordFile::CheckIdentity() {
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (backend_ && backend_->isOpen()) {
        const std::filesystem::path& disk = backend_->diskPath();
        struct stat onDisk {
        }, mine{};
        const bool there = disk == path_ ? exists : ::stat(disk.c_str(), &onDisk) == 0;
        if (disk == path_) onDisk = st;
        // Replaced by a rename (a sync tool, a restore): the next access opens the new file.
        const int fd = backend_->diskFd();
        // A backend that saw the file missing is dropped once the file appears. An open descriptor
        // is dropped when the file on disk is gone or has a different inode or device.
        if (backend_->missing() ? there
                                : (!there || fd < 0 || ::fstat(fd, &mine) != 0 || mine.st_ino != onDisk.st_ino ||
                                   mine.st_dev != onDisk.st_dev)) {
            backend_.reset();
            index_.reset();
        }
    }
    // Before the first RememberIdentity, no change is ever reported.
    if (!seenKnown_) return false;
    // A file absent both times compares equal, so it counts as unchanged.
    return (exists ? std::optional(IdentityFrom(st)) : std::nullopt) != seen_;
}

void RecordFile::RememberIdentity() {
    seenKnown_ = true;
    seen_ = DiskIdentityOf(path_);
}

std::optional<RecordFile::DiskIdentity> RecordFile::DiskIdentityOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityFrom(st);
}

RecordFile::ScanBuffer RecordFile::takeBuffer(std::size_t bytes) {
    ScanBuffer buffer;
    // Handing the kept block over leaves blockSize_ at 0, so a scan started inside the callback
    // allocates its own buffer.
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
    // Only a larger buffer replaces the kept one, so the kept block grows to the largest scan and
    // never shrinks.
    if (buffer.size > blockSize_) {
        block_ = std::move(buffer.data);
        blockSize_ = buffer.size;
    }
}

bool RecordFile::readBlock(std::int32_t start, std::int32_t n, char* out) {
    return backend_->read(static_cast<std::int64_t>(start - 1) * recordLength_, out,
                          static_cast<std::size_t>(n) * recordLength_) ||
           failedWith(backend_->error());
}

std::string RecordFile::readRange(std::int32_t first, std::int32_t last) {
    std::string out;
    if (!beginRead()) return out;
    if (open()) {
        // Clamped to the records that exist: first 0, last 10 and count 4 read records 1 to 4.
        first = std::max(first, 1);
        last = std::min(last, count());
        if (last >= first) {
            out.resize(static_cast<std::size_t>(last - first + 1) * recordLength_);
            // A failed read returns an empty string, just like a range with no records.
            if (!readBlock(first, last - first + 1, out.data())) out.clear();
        }
    }
    endRead();
    return out;
}

}  // namespace velmora
