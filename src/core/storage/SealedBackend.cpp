// The vault backend: the file on disk holds the bytes sealed in pages (see PageSeal.h).
// The journal keeps the sealed bytes of the pages a change rewrites, so nothing plain
// reaches the disk, and a rollback puts back pages that still pass their checks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "core/storage/FileBackend.h"
#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/PageSeal.h"

namespace velmora {
namespace {

class SealedBackend final : public FileBackend {
public:
    SealedBackend(std::filesystem::path path, Folder* folder, std::shared_ptr<const SecretKey> key)
        : path_(std::move(path)), folder_(folder), key_(std::move(key)) {}
    ~SealedBackend() override { close(); }

    bool open() override {
        if (fd_ >= 0) return true;
        if (!key_) {
            error_ = path_.string() + ": the data folder is a vault and is locked: its password is needed";
            return false;
        }
        // Opened anew inside a transaction: what it wrote so far goes to disk first, since
        // the header is read from there.
        if (folder_->journal().HasWaiting(path_.filename().string()) && !folder_->journal().Flush()) {
            folder_->Fail(folder_->journal().error());
            return journalFailed(folder_->journal());
        }
        seal_ = std::make_unique<PageSeal>(*key_, path_.filename().string());
        readOnlyErrno_ = 0;
        // Every file of a vault was made with it: one that is missing was removed.
        fd_ = Io().open(path_.c_str(), O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            readOnlyErrno_ = errno;
            fd_ = Io().open(path_.c_str(), O_RDONLY | O_CLOEXEC, 0);
        }
        if (fd_ < 0) {
            if (errno == ENOENT) return damaged("the file is missing");
            return failed(errno);
        }
        struct stat st {};
        char header[PageSeal::kHeader];
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int err = S_ISDIR(st.st_mode) ? EISDIR : errno != 0 ? errno : EINVAL;
            close();
            return failed(err);
        }
        if (st.st_size < static_cast<off_t>(PageSeal::kHeader) || !PreadFull(fd_, header, sizeof header, 0) ||
            !seal_->OpenHeader(header, length_) || st.st_size != seal_->FileSize(length_)) {
            close();
            return damaged("its header or length fails the check");
        }
        header_.assign(header, sizeof header);
        return true;
    }

    void close() override {
        if (fd_ >= 0) Io().close(fd_);
        fd_ = -1;
        length_ = 0;
        header_.clear();
        clearCache();
    }

    bool isOpen() const override { return fd_ >= 0; }
    bool missing() const override { return false; }
    bool writable() const override { return fd_ >= 0 && readOnlyErrno_ == 0; }
    int readOnlyErrno() const override { return readOnlyErrno_; }

    std::int64_t size() override { return refreshLength() ? static_cast<std::int64_t>(length_) : -1; }

    bool read(std::int64_t offset, char* out, std::size_t len) override {
        if (fd_ < 0) return failed(EBADF);
        if (offset < 0 || static_cast<std::uint64_t>(offset) + len > length_) return failed(EIO);
        if (len == 0) return true;
        syncCache();
        const std::uint64_t first = static_cast<std::uint64_t>(offset) / PageSeal::kPage;
        const std::uint64_t last = (static_cast<std::uint64_t>(offset) + len - 1) / PageSeal::kPage;
        std::uint64_t readFrom = last + 1, readTo = first;  // the pages not kept, if any
        for (std::uint64_t k = first; k <= last; ++k)
            if (!cache_.count(k)) readFrom = std::min(readFrom, k), readTo = std::max(readTo, k);
        // The pages not kept, in one read, then opened one by one.
        std::int64_t from = 0;
        if (readFrom <= readTo) {
            from = PageSeal::PageOffset(readFrom);
            const std::int64_t to =
                PageSeal::PageOffset(readTo) +
                static_cast<std::int64_t>(seal_->SealedBytes(readTo, length_) + PageSeal::kOverhead);
            sealed_.resize(static_cast<std::size_t>(to - from));
            if (!readDisk(sealed_.data(), sealed_.size(), from)) return readFailed(errno);
        }
        char page[PageSeal::kPage];
        for (std::uint64_t k = first; k <= last; ++k) {
            const std::size_t n = PageSeal::PageBytes(k, length_);
            const char* plain;
            if (auto it = cache_.find(k); it != cache_.end() && it->second.size() == n) {
                plain = it->second.data();
            } else {
                if (k < readFrom || k > readTo) return failed(EIO);
                if (!seal_->OpenPage(k, sealed_.data() + (PageSeal::PageOffset(k) - from),
                                     seal_->SealedBytes(k, length_), page))
                    return damaged("page " + std::to_string(k) + " fails its check");
                remember(k, page, n);
                plain = page;
            }
            const std::uint64_t pageStart = k * PageSeal::kPage;
            const std::uint64_t copyFrom = std::max<std::uint64_t>(pageStart, static_cast<std::uint64_t>(offset));
            const std::uint64_t copyTo =
                std::min<std::uint64_t>(pageStart + n, static_cast<std::uint64_t>(offset) + len);
            std::copy(plain + (copyFrom - pageStart), plain + (copyTo - pageStart), out + (copyFrom - offset));
        }
        return true;
    }

    bool write(const std::vector<ByteRun>& runs) override {
        if (!writable()) return failed(readOnlyErrno_ != 0 ? readOnlyErrno_ : EBADF);
        if (runs.empty()) return true;
        if (!refreshLength()) return false;
        std::uint64_t newLength = length_;
        for (const ByteRun& r : runs) newLength = std::max<std::uint64_t>(newLength, r.offset + r.data.size());
        // The pages to rewrite: those the runs touch, and every page a longer file grows into.
        std::vector<std::uint64_t> pages;
        for (const ByteRun& r : runs) {
            if (r.data.empty()) continue;
            for (std::uint64_t k = r.offset / PageSeal::kPage; k <= (r.offset + r.data.size() - 1) / PageSeal::kPage;
                 ++k)
                pages.push_back(k);
        }
        if (newLength > length_)
            for (std::uint64_t k = length_ / PageSeal::kPage; k < PageSeal::Pages(newLength); ++k) pages.push_back(k);
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());

        Journal& journal = folder_->journal();
        const int file = journal.Touch(path_.filename().string(), fd_);
        if (file < 0) return journalFailed(journal);
        if (newLength != length_ && !journal.Protect(file, 0, PageSeal::kHeader)) return journalFailed(journal);

        // Pages next to each other are sealed into one buffer and written at once.
        std::string out;
        std::int64_t outAt = -1;
        std::vector<std::pair<std::int64_t, std::string>> sealedPages;
        std::vector<std::pair<std::uint64_t, std::string>> written;  // kept once all is on disk
        char plain[PageSeal::kPage];
        syncCache();
        // Whatever fails from here leaves the pages on disk unknown until the rollback.
        auto forget = [this](bool ok) {
            if (!ok) clearCache();
            return ok;
        };
        char sealedOld[PageSeal::kPage + PageSeal::kOverhead];
        for (std::uint64_t k : pages) {
            const std::size_t oldBytes = PageSeal::PageBytes(k, length_);
            const std::size_t newBytes = PageSeal::PageBytes(k, newLength);
            // Sealed sizes: whole pages in a padded file, the bytes there are in an older one.
            const std::size_t oldSealed = seal_->SealedBytes(k, length_);
            const std::size_t newSealed = seal_->SealedBytes(k, newLength);
            const std::int64_t at = PageSeal::PageOffset(k);
            std::fill(plain, plain + PageSeal::kPage, '\0');
            if (oldBytes > 0) {
                if (!readDisk(sealedOld, oldSealed + PageSeal::kOverhead, at)) return forget(readFailed(errno));
                if (!seal_->OpenPage(k, sealedOld, oldSealed, plain))
                    return forget(damaged("page " + std::to_string(k) + " fails its check"));
                // A padded page holds zeros past the end: what the runs do not write stays zero.
                std::fill(plain + oldBytes, plain + PageSeal::kPage, '\0');
                if (!journal.Protect(file, static_cast<off_t>(at), oldSealed + PageSeal::kOverhead, sealedOld))
                    return forget(journalFailed(journal));
            }
            const std::uint64_t pageStart = k * PageSeal::kPage;
            for (const ByteRun& r : runs) {
                const std::uint64_t from = std::max<std::uint64_t>(pageStart, r.offset);
                const std::uint64_t to = std::min<std::uint64_t>(pageStart + newBytes, r.offset + r.data.size());
                if (from < to)
                    std::copy(r.data.data() + (from - r.offset), r.data.data() + (to - r.offset),
                              plain + (from - pageStart));
            }
            if (outAt >= 0 && outAt + static_cast<std::int64_t>(out.size()) != at) {
                sealedPages.emplace_back(outAt, std::move(out));
                out.clear();
            }
            if (out.empty()) outAt = at;
            const std::size_t was = out.size();
            out.resize(was + newSealed + PageSeal::kOverhead);
            seal_->SealPage(k, plain, newSealed, out.data() + was);
            written.emplace_back(k, std::string(plain, newBytes));
            // Bounded memory: a long append goes out a megabyte at a time.
            if (out.size() >= (1u << 20)) {
                sealedPages.emplace_back(outAt, std::move(out));
                out.clear();
                outAt = -1;
                if (!writePending(journal, file, sealedPages)) return forget(false);
            }
        }
        if (!out.empty()) sealedPages.emplace_back(outAt, std::move(out));
        if (!writePending(journal, file, sealedPages)) return forget(false);
        if (newLength != length_) {
            const std::string header = seal_->HeaderFor(newLength);
            if (!journal.Write(file, 0, header)) return forget(journalFailed(journal));
            header_ = header;
            length_ = newLength;
        }
        for (auto& [k, bytes] : written) remember(k, bytes.data(), bytes.size());
        return true;
    }

    bool sync() override { return fd_ < 0 || Io().fsync(fd_) == 0 || failed(errno); }

    const std::filesystem::path& diskPath() const override { return path_; }
    int diskFd() const override { return fd_; }

private:
    // Opened pages are kept (up to kCacheBytes) while the folder says nothing on disk
    // changed under them, so that a scan of a large file opens each page once.
    static constexpr std::size_t kCacheBytes = std::size_t{64} << 20;
    void syncCache() {
        if (cacheGeneration_ != folder_->generation()) clearCache();
        cacheGeneration_ = folder_->generation();
    }
    void clearCache() {
        cache_.clear();
        cacheBytes_ = 0;
    }
    void remember(std::uint64_t k, const char* plain, std::size_t n) {
        if (cacheBytes_ + n > kCacheBytes) clearCache();
        std::string& slot = cache_[k];
        cacheBytes_ = cacheBytes_ - slot.size() + n;
        slot.assign(plain, n);
    }

    // The length as the header on disk says now: another process, or a rollback, may
    // have changed it since. The same header bytes mean the same length.
    bool refreshLength() {
        if (fd_ < 0) return failed(EBADF);
        char header[PageSeal::kHeader];
        if (!readDisk(header, sizeof header, 0)) return readFailed(errno);
        if (header_.compare(0, std::string::npos, header, sizeof header) == 0) return true;
        std::uint64_t length = 0;
        if (!seal_->OpenHeader(header, length)) return damaged("its header fails the check");
        header_.assign(header, sizeof header);
        length_ = length;
        return true;
    }
    // A read past the end of the file: the file was cut short.
    bool readFailed(int err) {
        struct stat st {};
        if (err == EIO && ::fstat(fd_, &st) == 0 &&
            folder_->journal().SizeThrough(path_.filename().string(), st.st_size) < seal_->FileSize(length_))
            return damaged("the file is cut short");
        return failed(err);
    }
    // The sealed pages wait in the journal, which is synced before the first byte of a
    // page changes on disk.
    bool writePending(Journal& journal, int file, std::vector<std::pair<std::int64_t, std::string>>& sealedPages) {
        for (const auto& [at, bytes] : sealedPages)
            if (!journal.Write(file, static_cast<off_t>(at), bytes)) return journalFailed(journal);
        sealedPages.clear();
        return true;
    }
    // The file's bytes as the transaction in progress left them.
    bool readDisk(char* out, std::size_t len, std::int64_t offset) {
        return folder_->journal().ReadThrough(path_.filename().string(), fd_, static_cast<off_t>(offset), out, len);
    }
    bool journalFailed(Journal& journal) {
        error_ = journal.error();
        return false;
    }
    bool failed(int err) {
        error_ = IoFailure(path_, err);
        return false;
    }
    bool damaged(const std::string& what) {
        error_ = path_.string() + ": damaged or altered (" + what + ")";
        return false;
    }

    std::filesystem::path path_;
    Folder* folder_;
    std::shared_ptr<const SecretKey> key_;
    std::unique_ptr<PageSeal> seal_;
    int fd_ = -1;
    int readOnlyErrno_ = 0;
    std::uint64_t length_ = 0;
    std::string header_;  // as last read or written
    std::string sealed_;
    std::unordered_map<std::uint64_t, std::string> cache_;
    std::size_t cacheBytes_ = 0;
    std::uint64_t cacheGeneration_ = 0;
};

}  // namespace

std::unique_ptr<FileBackend> MakeVaultBackend(std::filesystem::path path, Folder* folder,
                                              std::shared_ptr<const SecretKey> key) {
    return std::make_unique<SealedBackend>(std::move(path), folder, std::move(key));
}

}  // namespace velmora
