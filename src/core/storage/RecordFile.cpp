#include "storage/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmora {
namespace {

// Scans read about this many bytes per system call.
constexpr std::size_t kBlockBytes = 1 << 20;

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

bool RecordFile::scan(std::int32_t first, const std::function<bool(std::int32_t, const char*)>& fn) {
    if (!open()) return false;
    const std::int32_t total = count();
    if (first < 1) first = 1;
    const std::int32_t maxPerBlock =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(kBlockBytes / recordLength_));
    const std::size_t want =
        static_cast<std::size_t>(std::min(maxPerBlock, std::max(total - first + 1, 1))) * recordLength_;
    if (blockSize_ < want) {
        block_ = std::make_unique_for_overwrite<char[]>(want);
        blockSize_ = want;
    }
    // The callback may scan this file again; it then gets a buffer of its own.
    std::unique_ptr<char[]> block = std::move(block_);
    const std::size_t blockSize = blockSize_;
    blockSize_ = 0;
    bool ok = true, stopped = false;
    // Blocks start small and grow, so a scan that stops early (a chain read from a
    // known record) reads little, and a full scan soon reads a megabyte at a time.
    std::int32_t perBlock = std::min<std::int32_t>(16, maxPerBlock);
    for (std::int32_t start = first; start <= total && ok && !stopped; start += perBlock) {
        if (start != first) perBlock = std::min(perBlock * 4, maxPerBlock);
        std::int32_t n = std::min(perBlock, total - start + 1);
        ok = PreadFull(fd_, block.get(), static_cast<std::size_t>(n) * recordLength_,
                       static_cast<off_t>(start - 1) * recordLength_);
        for (std::int32_t k = 0; ok && k < n; ++k) {
            if (!fn(start + k, block.get() + static_cast<std::size_t>(k) * recordLength_)) {
                stopped = true;
                break;
            }
        }
    }
    if (!block_) {
        block_ = std::move(block);
        blockSize_ = blockSize;
    }
    return ok;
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
