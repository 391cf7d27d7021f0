#pragma once
// A file of fixed-length records numbered from 1, opened on first use and kept open.
// Inside a data folder every change is part of a transaction of the folder (one is made
// for a change outside any), and every read runs in a session that sees no half-made
// change of another process.
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/FileBackend.h"

namespace velmora {

class Folder;

// What a reader keeps derived from a file's records (an index). The file tells it of every
// record this process writes, so it cannot fall behind; the file drops it whenever its
// bytes may have changed otherwise (closed, replaced, a failed write).
class RecordIndex {
public:
    virtual ~RecordIndex() = default;
    // Record n now holds record (recordLength bytes); n may be one past the last record.
    virtual void Written(std::int32_t n, const char* record) = 0;
};

class RecordFile {
public:
    // folder: the data folder's shared state; without one the file is used on its own.
    RecordFile(std::filesystem::path path, int recordLength, std::shared_ptr<Folder> folder = nullptr);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens (creating an empty file when missing; read-only when it may not be written);
    // false when it cannot be opened.
    bool open();
    bool isOpen() const;
    // Closes; the next access reopens (in the way the folder then keeps its files). A file
    // used on its own is synced first.
    void close();
    // Closes the handle but keeps the index, which serves the next access as long as the
    // folder sees no change by others (its generation).
    void closeHandle();
    // Why the last open, read or write failed ("<file>: <reason>").
    const std::string& error() const { return error_; }

    // For the folder's sessions: true when the file on disk is not the one seen at the
    // end of the last session (written or replaced by another program); a replaced file
    // is reopened on the next access.
    bool CheckIdentity();
    void RememberIdentity();
    // What tells one state of a file on disk from another; nullopt when there is no file.
    struct DiskIdentity {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const DiskIdentity&) const = default;
    };
    static std::optional<DiskIdentity> DiskIdentityOf(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    // The data folder the file belongs to; nullptr for a file used on its own.
    Folder* folder() const { return folder_.get(); }
    int recordLength() const { return recordLength_; }

    // Whole records in the file; a short tail is not counted. 0 when it cannot be opened.
    std::int32_t count();
    // The length of the data in bytes (in a vault: of the opened data, not of the sealed
    // file); -1 when the file cannot be opened.
    std::int64_t byteSize();

    // Reads record n (1-based) into out (recordLength bytes). False past the end or on error.
    bool read(std::int32_t n, std::string& out);
    // Writes one whole record at n; n may be count()+1 to append. False on any failure.
    bool write(std::int32_t n, std::string_view record);
    // Writes several whole records, coalescing neighbours; false when any write failed.
    // original: the records' bytes as they are now, when the caller has them (saves the
    // journal a read); same order and size as records, empty for appended ones.
    bool writeMany(const std::vector<std::pair<std::int32_t, std::string>>& records,
                   const std::vector<std::string>* original = nullptr);

    // Calls fn(n, recordBytes) for records first..count in order, reading in large
    // blocks; fn returns false to stop. False when the file cannot be read. A template,
    // so that the per-record call inlines: scans run on every paint.
    template <class Fn>
    bool scan(std::int32_t first, Fn&& fn);

    // The records first..last (inclusive, clamped to the count) in one buffer.
    std::string readRange(std::int32_t first, std::int32_t last);

    // The index kept beside the file's handle; nullptr when none is kept now.
    RecordIndex* index() const { return index_.get(); }
    void SetIndex(std::unique_ptr<RecordIndex> index) { index_ = std::move(index); }
    void DropIndex() { index_.reset(); }

private:
    struct ScanBuffer {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };
    // The reusable block buffer, at least bytes long; given back after the scan. A
    // callback that scans this file again gets a buffer of its own.
    ScanBuffer takeBuffer(std::size_t bytes);
    void giveBack(ScanBuffer buffer);
    bool readBlock(std::int32_t start, std::int32_t n, char* out);
    template <class Fn>
    bool scanBlocks(std::int32_t first, Fn&& fn);
    // A read outside a session of the folder is a session of its own.
    bool beginRead();
    void endRead();
    bool writeRuns(const std::vector<std::pair<std::int32_t, std::string>>& records,
                   const std::vector<std::string>* original);
    bool writeSorted(const std::vector<std::pair<std::int32_t, std::string>>& records,
                     const std::vector<std::string>* original);
    bool failedWith(const std::string& why);
    static constexpr std::size_t kBlockBytes = 1 << 20;

    std::filesystem::path path_;
    int recordLength_;
    std::shared_ptr<Folder> folder_;
    std::unique_ptr<FileBackend> backend_;
    std::string error_;
    bool seenKnown_ = false;  // the file's state at the end of the last session is known
    std::optional<DiskIdentity> seen_;
    // Reused between scans so that a scan costs one read, not an allocation as well.
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_ = 0;
    std::unique_ptr<RecordIndex> index_;
};

template <class Fn>
bool RecordFile::scan(std::int32_t first, Fn&& fn) {
    if (!beginRead()) return false;
    const bool ok = scanBlocks(first, std::forward<Fn>(fn));
    endRead();
    return ok;
}

template <class Fn>
bool RecordFile::scanBlocks(std::int32_t first, Fn&& fn) {
    if (!open()) return false;
    const std::int32_t total = count();
    if (first < 1) first = 1;
    if (first > total) return true;
    const std::int32_t maxPerBlock = std::max<std::int32_t>(1, static_cast<std::int32_t>(kBlockBytes / recordLength_));
    ScanBuffer buffer = takeBuffer(static_cast<std::size_t>(std::min(maxPerBlock, total - first + 1)) * recordLength_);
    bool ok = true, stopped = false;
    // A scan from a known record (a chain read that stops early) starts with small
    // blocks that grow; a scan from the start reads a megabyte at a time at once.
    std::int32_t perBlock = first > 1 ? std::min<std::int32_t>(16, maxPerBlock) : maxPerBlock;
    for (std::int32_t start = first; start <= total && ok && !stopped; start += perBlock) {
        if (start != first) perBlock = std::min(perBlock * 4, maxPerBlock);
        const std::int32_t n = std::min(perBlock, total - start + 1);
        ok = readBlock(start, n, buffer.data.get());
        const char* rec = buffer.data.get();
        for (std::int32_t k = 0; ok && k < n; ++k, rec += recordLength_) {
            if (!fn(start + k, rec)) {
                stopped = true;
                break;
            }
        }
    }
    giveBack(std::move(buffer));
    return ok;
}

}  // namespace velmora
