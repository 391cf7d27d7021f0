#include "core/storage/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmora {
namespace {

bool PreadFull(int fd, char* buf, std::size_t len, off_t offset) {
    while (len > 0) {
        ssize_t got = ::pread(fd, buf, len, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buf += got;
        len -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool PwriteFull(int fd, const char* buf, std::size_t len, off_t offset) {
    while (len > 0) {
        ssize_t put = ::pwrite(fd, buf, len, offset);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        buf += put;
        len -= static_cast<std::size_t>(put);
        offset += put;
    }
    return true;
}

}  // namespace

RecordFile::RecordFile(std::filesystem::path path, int recordLength)
    : path_(std::move(path)), recordLength_(recordLength) {}

RecordFile::~RecordFile() { close(); }

bool RecordFile::open() {
    if (fd_ >= 0) return true;
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd_ >= 0;
}

void RecordFile::close() {
    if (fd_ < 0) return;
    if (dirty_) ::fsync(fd_);
    ::close(fd_);
    fd_ = -1;
    dirty_ = false;
}

std::int32_t RecordFile::count() {
    if (!open()) return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    auto n = static_cast<long long>(st.st_size) / recordLength_;
    return static_cast<std::int32_t>(std::min<long long>(n, INT32_MAX - 1));
}

bool RecordFile::read(std::int32_t n, std::string& out) {
    if (n < 1 || n > count()) return false;
    out.resize(static_cast<std::size_t>(recordLength_));
    return PreadFull(fd_, out.data(), out.size(), static_cast<off_t>(n - 1) * recordLength_);
}

bool RecordFile::write(std::int32_t n, std::string_view record) {
    if (n < 1 || record.size() != static_cast<std::size_t>(recordLength_) || !open()) return false;
    dirty_ = true;
    return PwriteFull(fd_, record.data(), record.size(), static_cast<off_t>(n - 1) * recordLength_);
}

bool RecordFile::writeMany(const std::vector<std::pair<std::int32_t, std::string>>& records) {
    if (records.empty()) return true;
    if (!open()) return false;
    std::vector<const std::pair<std::int32_t, std::string>*> sorted;
    sorted.reserve(records.size());
    for (const auto& r : records) {
        if (r.first < 1 || r.second.size() != static_cast<std::size_t>(recordLength_)) return false;
        sorted.push_back(&r);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    dirty_ = true;
    std::string run;
    std::int32_t runStart = 0, runEnd = 0;
    auto flush = [&]() {
        if (run.empty()) return true;
        bool ok = PwriteFull(fd_, run.data(), run.size(), static_cast<off_t>(runStart - 1) * recordLength_);
        run.clear();
        return ok;
    };
    for (auto* r : sorted) {
        if (!run.empty() && r->first == runEnd) {  // the same record twice: the later write wins
            run.replace(run.size() - recordLength_, recordLength_, r->second);
            continue;
        }
        if (!run.empty() && r->first != runEnd + 1) {
            if (!flush()) return false;
        }
        if (run.empty()) runStart = r->first;
        run += r->second;
        runEnd = r->first;
    }
    return flush();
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
                     static_cast<off_t>(start - 1) * recordLength_);
}

std::string RecordFile::readRange(std::int32_t first, std::int32_t last) {
    std::string out;
    if (!open()) return out;
    first = std::max(first, 1);
    last = std::min(last, count());
    if (last < first) return out;
    out.resize(static_cast<std::size_t>(last - first + 1) * recordLength_);
    if (!PreadFull(fd_, out.data(), out.size(), static_cast<off_t>(first - 1) * recordLength_)) out.clear();
    return out;
}

}  // namespace velmora
