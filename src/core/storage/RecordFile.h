#pragma once
// A file of fixed-length records numbered from 1, opened on first use and kept open.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

class RecordFile {
public:
    RecordFile(std::filesystem::path path, int recordLength);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens (creating an empty file when missing); false when it cannot be opened.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    // Flushes to disk and closes; the next access reopens.
    void close();

    const std::filesystem::path& path() const { return path_; }
    int recordLength() const { return recordLength_; }

    // Whole records in the file; a short tail is not counted. 0 when it cannot be opened.
    std::int32_t count();

    // Reads record n (1-based) into out (recordLength bytes). False past the end or on error.
    bool read(std::int32_t n, std::string& out);
    // Writes one whole record at n; n may be count()+1 to append. False on any failure.
    bool write(std::int32_t n, std::string_view record);
    // Writes several whole records, coalescing neighbours; false when any write failed.
    bool writeMany(const std::vector<std::pair<std::int32_t, std::string>>& records);

    // Calls fn(n, recordBytes) for records first..count in order, reading in large
    // blocks; fn returns false to stop. False when the file cannot be read.
    bool scan(std::int32_t first, const std::function<bool(std::int32_t, const char*)>& fn);

    // The records first..last (inclusive, clamped to the count) in one buffer.
    std::string readRange(std::int32_t first, std::int32_t last);

private:
    std::filesystem::path path_;
    int recordLength_;
    int fd_ = -1;
    bool dirty_ = false;
    // Reused between scans so that a scan costs one read, not an allocation as well.
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_ = 0;
};

}  // namespace velmora
