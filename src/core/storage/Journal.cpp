#include "core/storage/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <unordered_map>

#include "core/storage/AtomicFile.h"
#include "core/storage/Bytes.h"
#include "core/storage/FileIo.h"

namespace velmora {
namespace {

constexpr char kMagic[8] = {'V', 'M', 'J', 'R', 'N', 'L', 0, 1};
constexpr char kEntryTag[4] = {'V', 'M', 'E', '1'};
constexpr std::size_t kHeaderBytes = 32, kEntryHead = 32;
enum EntryType : std::uint8_t { kFileEntry = 1, kDataEntry = 2, kWholeEntry = 3, kKeptEntry = 4 };
constexpr std::size_t kChunk = 1 << 16;  // a multiple of 8, so the check runs over chunks alike

// A check against torn and stale bytes (not against tampering): 64-bit words mixed with
// a multiply and shift, seeded with the transaction's nonce.
struct Check {
    std::uint64_t h;
    explicit Check(std::uint64_t seed) : h(seed ^ 0x6A09E667F3BCC909ull) {}
    void add(const char* p, std::size_t n) {
        constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
        while (n >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * k;
            h ^= h >> 29;
            p += 8;
            n -= 8;
        }
        while (n > 0) {
            h = (h ^ static_cast<unsigned char>(*p++)) * 0x100000001B3ull;
            --n;
        }
    }
    std::uint64_t value() const { return h ^ (h >> 32); }
};

std::uint64_t HeaderCheck(const char* header) {
    Check c(GetU64(header + 8));
    c.add(header, 24);
    return c.value();
}

std::uint64_t NewNonce() {
    static std::random_device rd;
    static std::uint64_t counter = 0;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ (++counter * 0x9E3779B97F4A7C15ull);
}

bool ReadWhole(const std::filesystem::path& file, std::string& out, bool& existed) {
    existed = false;
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    existed = true;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        ok = PreadFull(fd, out.data(), out.size(), 0);
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

struct Entry {
    off_t at;  // where its payload starts in the journal
    std::uint8_t type;
    std::uint8_t file;
    std::int64_t value;
    std::uint64_t length;
};

// The valid entries of a journal, in order; false when the header is not valid. end:
// where the valid entries stop.
bool ReadEntries(int fd, off_t size, std::uint64_t& nonce, std::vector<Entry>& entries, off_t* end = nullptr) {
    char header[kHeaderBytes];
    if (size < static_cast<off_t>(kHeaderBytes) || !PreadFull(fd, header, kHeaderBytes, 0)) return false;
    if (std::memcmp(header, kMagic, 8) != 0 || HeaderCheck(header) != GetU64(header + 24)) return false;
    nonce = GetU64(header + 8);
    if (end) *end = kHeaderBytes;
    std::vector<char> chunk(kChunk);
    for (off_t pos = kHeaderBytes; pos + static_cast<off_t>(kEntryHead) <= size;) {
        char head[kEntryHead];
        if (!PreadFull(fd, head, kEntryHead, pos) || std::memcmp(head, kEntryTag, 4) != 0) break;
        const std::uint64_t length = GetU64(head + 16);
        if (length > static_cast<std::uint64_t>(size - pos - static_cast<off_t>(kEntryHead))) break;
        Check c(nonce);
        c.add(head, 24);
        bool readable = true;
        for (std::uint64_t done = 0; done < length && readable;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length - done));
            readable = PreadFull(fd, chunk.data(), n, pos + static_cast<off_t>(kEntryHead + done));
            c.add(chunk.data(), n);
            done += n;
        }
        if (!readable || c.value() != GetU64(head + 24)) break;
        entries.push_back({pos + static_cast<off_t>(kEntryHead), static_cast<std::uint8_t>(head[4]),
                           static_cast<std::uint8_t>(head[5]), static_cast<std::int64_t>(GetU64(head + 8)), length});
        pos += static_cast<off_t>(kEntryHead + length);
        if (end) *end = pos;
    }
    return true;
}

std::string ReadPayload(int fd, const Entry& e, std::size_t max) {
    std::string s(static_cast<std::size_t>(std::min<std::uint64_t>(e.length, max)), '\0');
    if (!PreadFull(fd, s.data(), s.size(), e.at)) s.clear();
    return s;
}

// Copies length bytes of the journal from offset at into fd at offset to.
bool CopyOut(int journal, off_t at, std::uint64_t length, int fd, off_t to) {
    std::vector<char> chunk(kChunk);
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length - done));
        if (!PreadFull(journal, chunk.data(), n, at + static_cast<off_t>(done))) return false;
        if (!PwriteFull(fd, chunk.data(), n, to + static_cast<off_t>(done))) return false;
        done += n;
    }
    return true;
}

// Puts a kept whole file back: its content through a synced temporary file renamed over
// it, or its removal when it did not exist.
bool RestoreWhole(int journal, const Entry& e, const std::filesystem::path& folder, std::string& error) {
    const std::string head = ReadPayload(journal, e, 2);
    if (head.size() < 2) return false;
    const std::size_t nameLength = static_cast<unsigned char>(head[0]) | (static_cast<unsigned char>(head[1]) << 8);
    if (nameLength + 2 > e.length) return false;
    Entry nameEntry = e;
    nameEntry.at += 2;
    const std::string name = ReadPayload(journal, nameEntry, nameLength);
    if (name.empty() || name.find('/') != std::string::npos) return false;
    const std::filesystem::path target = folder / name;
    if (e.value == 0) {
        if (Io().unlink(target.c_str()) != 0 && errno != ENOENT) {
            error = IoFailure(target, errno);
            return false;
        }
        return true;
    }
    const std::filesystem::path temp = folder / (name + ".velmora-restore");
    const int fd = Io().open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = IoFailure(temp, errno);
        return false;
    }
    bool ok = CopyOut(journal, e.at + 2 + static_cast<off_t>(nameLength), e.length - 2 - nameLength, fd, 0) &&
              Io().fsync(fd) == 0;
    int err = errno;
    Io().close(fd);
    if (ok) {
        ok = Io().rename(temp.c_str(), target.c_str()) == 0;
        err = errno;
    }
    if (!ok) {
        error = IoFailure(target, err);
        ::unlink(temp.c_str());
    }
    return ok;
}

// A name of the folder's own, or one inside its backups folder; never one that leaves it.
bool SafeName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return false;
    const std::size_t slash = name.find('/');
    return slash == std::string::npos ||
           (name.compare(0, slash, "backups") == 0 && name.find('/', slash + 1) == std::string::npos);
}

// Puts a file kept under a side name back: the side is renamed over the name. No side
// means the change never reached the file.
bool RestoreKept(int journal, const Entry& e, const std::filesystem::path& folder, std::string& error) {
    const std::string payload = ReadPayload(journal, e, 8192);
    if (payload.size() < 2) return false;
    const std::size_t nameLength =
        static_cast<unsigned char>(payload[0]) | (static_cast<unsigned char>(payload[1]) << 8);
    if (nameLength + 2 > payload.size()) return false;
    const std::string name = payload.substr(2, nameLength), side = payload.substr(2 + nameLength);
    if (!SafeName(name) || !SafeName(side)) return false;
    const std::filesystem::path from = folder / side, to = folder / name;
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) {
        // A folder moved aside: whatever took its name in the change goes first.
        std::error_code ec;
        std::filesystem::remove_all(to, ec);
    }
    if (Io().rename(from.c_str(), to.c_str()) != 0) {
        error = IoFailure(to, errno);
        return false;
    }
    return true;
}

bool RollBackFile(const std::filesystem::path& folder, int journal, off_t size, std::string& error) {
    std::uint64_t nonce = 0;
    std::vector<Entry> entries;
    if (!ReadEntries(journal, size, nonce, entries)) return true;  // no valid header: nothing was changed
    std::unordered_map<int, std::string> names;
    std::unordered_map<int, int> fds;
    std::vector<int> toSync;
    bool ok = true, wholes = false;
    auto fdOf = [&](int file) -> int {
        auto it = fds.find(file);
        if (it != fds.end()) return it->second;
        const std::filesystem::path path = folder / names[file];
        int fd = Io().open(path.c_str(), O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 && errno != ENOENT) error = IoFailure(path, errno);
        fds[file] = fd;
        if (fd >= 0) toSync.push_back(fd);
        return fd;
    };
    for (const Entry& e : entries)
        if (e.type == kFileEntry) names[e.file] = ReadPayload(journal, e, 4096);
    // Undone last to first, so that every range gets the bytes it had before the first change.
    for (auto it = entries.rbegin(); it != entries.rend() && ok; ++it) {
        const Entry& e = *it;
        if (e.type == kDataEntry && names.count(e.file)) {
            const int fd = fdOf(e.file);
            if (fd < 0) continue;  // the file is gone: nothing of it to put back
            ok = CopyOut(journal, e.at, e.length, fd, static_cast<off_t>(e.value));
            if (!ok) error = IoFailure(folder / names[e.file], errno);
        } else if (e.type == kFileEntry) {
            const int fd = fdOf(e.file);
            if (fd < 0) continue;
            ok = Io().ftruncate(fd, static_cast<off_t>(e.value)) == 0;
            if (!ok) error = IoFailure(folder / names[e.file], errno);
        } else if (e.type == kWholeEntry) {
            // Handles of a replaced file point at what replaced it: open anew afterwards.
            fds.clear();
            ok = RestoreWhole(journal, e, folder, error);
            wholes = true;
        } else if (e.type == kKeptEntry) {
            fds.clear();
            ok = RestoreKept(journal, e, folder, error);
            wholes = true;
        }
    }
    for (int fd : toSync) {
        if (ok && Io().fsync(fd) != 0) {
            ok = false;
            error = "cannot sync the data folder: " + std::string(std::strerror(errno));
        }
        Io().close(fd);
    }
    if (ok && wholes && !SyncFolder(folder)) {
        ok = false;
        error = IoFailure(folder, errno);
    }
    return ok;
}

// Ends a journal: its header is zeroed and synced (from then on it holds nothing to roll
// back), then it is emptied.
bool Invalidate(int fd) {
    const char zero[kHeaderBytes] = {};
    if (!PwriteFull(fd, zero, kHeaderBytes, 0) || Io().fsync(fd) != 0) return false;
    (void)Io().ftruncate(fd, 0);
    return true;
}

}  // namespace

Journal::Journal(std::filesystem::path folder) : folder_(std::move(folder)) {}

Journal::~Journal() {
    Reset();
    if (fd_ >= 0) Io().close(fd_);
}

void Journal::Reset() {
    for (Touched& t : files_)
        if (t.fd >= 0) Io().close(t.fd);
    files_.clear();
    wholeKept_.clear();
    sides_.clear();
    keptNames_.clear();
    pending_.clear();
    active_ = false;
    created_ = false;
    end_ = 0;
}

void Journal::Start() {
    Reset();
    active_ = true;
    nonce_ = NewNonce();
    error_.clear();
}

bool Journal::Fail(const std::filesystem::path& file, int err) {
    error_ = IoFailure(file, err);
    return false;
}

void Journal::Append(std::uint8_t type, std::uint8_t file, std::int64_t value, std::string_view payload) {
    char head[kEntryHead] = {};
    std::memcpy(head, kEntryTag, 4);
    head[4] = static_cast<char>(type);
    head[5] = static_cast<char>(file);
    PutU64(head + 8, static_cast<std::uint64_t>(value));
    PutU64(head + 16, payload.size());
    Check c(nonce_);
    c.add(head, 24);
    c.add(payload.data(), payload.size());
    PutU64(head + 24, c.value());
    pending_.append(head, kEntryHead);
    pending_.append(payload);
}

int Journal::Touch(const std::string& name, int fd) {
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].name == name) return static_cast<int>(i);
    if (files_.size() >= 255) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Fail(folder_ / name, errno);
        return -1;
    }
    Touched t;
    t.name = name;
    t.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (t.fd < 0) {
        Fail(folder_ / name, errno);
        return -1;
    }
    t.originalSize = st.st_size;
    files_.push_back(std::move(t));
    const int index = static_cast<int>(files_.size() - 1);
    Append(kFileEntry, static_cast<std::uint8_t>(index), st.st_size, name);
    return index;
}

bool Journal::Protect(int file, off_t offset, std::size_t len, const char* current) {
    if (file < 0 || file >= static_cast<int>(files_.size())) return false;
    Touched& t = files_[static_cast<std::size_t>(file)];
    off_t from = offset, to = std::min<off_t>(offset + static_cast<off_t>(len), t.originalSize);
    std::string bytes;
    // Walks the gaps between ranges already kept.
    while (from < to) {
        auto next = t.kept.upper_bound(from);
        if (next != t.kept.begin()) {
            auto prev = std::prev(next);
            if (prev->second > from) {
                from = prev->second;
                continue;
            }
        }
        const off_t gapEnd = next == t.kept.end() ? to : std::min(to, next->first);
        const std::size_t n = static_cast<std::size_t>(gapEnd - from);
        if (current) {
            bytes.assign(current + (from - offset), n);
        } else {
            bytes.resize(n);
            if (!PreadFull(t.fd, bytes.data(), n, from)) return Fail(folder_ / t.name, errno);
        }
        Append(kDataEntry, static_cast<std::uint8_t>(file), from, bytes);
        // Ranges touching each other become one.
        off_t start = from, end = gapEnd;
        auto it = t.kept.lower_bound(start);
        if (it != t.kept.begin() && std::prev(it)->second == start) {
            --it;
            start = it->first;
            it = t.kept.erase(it);
        }
        if (it != t.kept.end() && it->first == end) {
            end = it->second;
            t.kept.erase(it);
        }
        t.kept[start] = end;
        from = gapEnd;
    }
    return true;
}

bool Journal::ProtectWhole(const std::string& name) {
    if (std::find(wholeKept_.begin(), wholeKept_.end(), name) != wholeKept_.end()) return true;
    std::string content;
    bool existed = false;
    if (!ReadWhole(folder_ / name, content, existed)) return Fail(folder_ / name, errno);
    std::string payload;
    payload.reserve(2 + name.size() + content.size());
    payload += static_cast<char>(name.size() & 0xFF);
    payload += static_cast<char>((name.size() >> 8) & 0xFF);
    payload += name;
    payload += content;
    Append(kWholeEntry, 0, existed ? 1 : 0, payload);
    wholeKept_.push_back(name);
    return true;
}

bool Journal::Keep(const std::string& name, const std::string& side) {
    if (!SafeName(name) || !SafeName(side)) {
        error_ = "not a name inside the data folder: " + name;
        return false;
    }
    std::string payload;
    payload += static_cast<char>(name.size() & 0xFF);
    payload += static_cast<char>((name.size() >> 8) & 0xFF);
    payload += name;
    payload += side;
    Append(kKeptEntry, 0, 1, payload);
    sides_.push_back(side);
    keptNames_.push_back(name);
    return true;
}

std::vector<std::string> Journal::ChangedNames() const {
    std::vector<std::string> names = wholeKept_;
    for (const Touched& t : files_) names.push_back(t.name);
    names.insert(names.end(), keptNames_.begin(), keptNames_.end());
    return names;
}

namespace {
// What a transaction makes beside the files and removes itself unless it is stopped:
// ".NAME.vault-old" (a kept file), ".NAME.vault-swap" and ".NAME.restore" (new content
// not yet renamed in), "NAME.velmora-restore" (a rollback's copy), ".velmora.vault.tmpN"
// (an earlier version's header in the making); in backups/, ".tmp-*" (a backup in the
// making) and ".kept-*" (plain backups moved aside when the vault was turned on).
bool IsLeftover(const std::string& name, bool inBackups) {
    if (inBackups) return name.starts_with(".tmp-") || name.starts_with(".kept-");
    if (name.starts_with(".velmora.vault.tmp")) return true;
    if (name.ends_with(".velmora-restore")) return true;
    if (IsStrayTemporary(name)) return true;
    return name.starts_with(".") &&
           (name.ends_with(".vault-old") || name.ends_with(".vault-swap") || name.ends_with(".restore"));
}

template <class Fn>
void ForEachLeftover(const std::filesystem::path& folder, Fn&& fn) {
    std::error_code ec;
    for (bool inBackups : {false, true}) {
        const std::filesystem::path dir = inBackups ? folder / "backups" : folder;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (IsLeftover(name, inBackups)) fn(it->path(), (inBackups ? "backups/" : "") + name);
        }
        ec.clear();
    }
}
}  // namespace

bool Journal::HasLeftovers(const std::filesystem::path& folder) {
    bool found = false;
    ForEachLeftover(folder, [&](const std::filesystem::path&, const std::string&) { found = true; });
    return found;
}

std::vector<std::string> Journal::SweepLeftovers(const std::filesystem::path& folder) {
    std::vector<std::string> removed;
    ForEachLeftover(folder, [&](const std::filesystem::path& path, const std::string& name) {
        std::error_code ec;
        if (std::filesystem::remove_all(path, ec) > 0 && !ec) removed.push_back(name);
    });
    if (!removed.empty()) {
        SyncFolder(folder);
        SyncFolder(folder / "backups");
    }
    return removed;
}

bool Journal::OpenJournal() {
    if (fd_ >= 0) return true;
    const std::filesystem::path path = folder_ / kJournalFile;
    bool fresh = false;
    fd_ = Io().open(path.c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = Io().open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        fresh = fd_ >= 0;
    }
    if (fd_ < 0) return Fail(path, errno);
    // A new name in the folder must survive a power cut before anything relies on it.
    if (fresh && !SyncFolder(folder_)) return Fail(folder_, errno);
    return true;
}

bool Journal::Flush() {
    if (pending_.empty()) return true;
    if (!OpenJournal()) return false;
    const std::filesystem::path path = folder_ / kJournalFile;
    if (!created_) {
        char header[kHeaderBytes] = {};
        std::memcpy(header, kMagic, 8);
        PutU64(header + 8, nonce_);
        PutU64(header + 24, HeaderCheck(header));
        header_.assign(header, kHeaderBytes);
        pending_.insert(0, header_);
        end_ = 0;
    }
    if (!PwriteFull(fd_, pending_.data(), pending_.size(), end_)) return Fail(path, errno);
    if (Io().fsync(fd_) != 0) return Fail(path, errno);
    end_ += static_cast<off_t>(pending_.size());
    created_ = true;
    pending_.clear();
    return true;
}

bool Journal::Commit() {
    bool ok = true;
    for (Touched& t : files_) {
        if (Io().fsync(t.fd) != 0) {
            ok = Fail(folder_ / t.name, errno);
            break;
        }
    }
    if (ok && created_ && !Invalidate(fd_)) {
        ok = Fail(folder_ / kJournalFile, errno);
        // Whether the zeroed header reached the disk is unknown: the header goes back, so
        // that the rollback that follows finds what it needs.
        (void)PwriteFull(fd_, header_.data(), header_.size(), 0);
    }
    if (!ok) return false;  // the caller rolls back
    // Past the commit point: the kept originals go. One left by a stop here is swept by
    // the next process (SweepLeftovers).
    bool removedSide = false;
    for (const std::string& side : sides_) {
        const std::filesystem::path path = folder_ / side;
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            removedSide = std::filesystem::remove_all(path, ec) > 0 || removedSide;
        else if (Io().unlink(path.c_str()) == 0)
            removedSide = true;
    }
    if (removedSide) {
        SyncFolder(folder_);
        SyncFolder(folder_ / "backups");
    }
    Reset();
    return true;
}

bool Journal::Rollback() {
    pending_.clear();  // what was never written was never acted on
    for (Touched& t : files_)
        if (t.fd >= 0) Io().close(t.fd), t.fd = -1;
    bool ok = true;
    if (created_) {
        std::string why;
        struct stat st {};
        ok = ::fstat(fd_, &st) == 0 && RollBackFile(folder_, fd_, st.st_size, why);
        if (ok && (Io().ftruncate(fd_, 0) != 0 || Io().fsync(fd_) != 0)) {
            ok = false;
            why = IoFailure(folder_ / kJournalFile, errno);
        }
        if (!ok && error_.empty()) error_ = why.empty() ? "the change could not be undone" : why;
    }
    const std::string keep = error_;
    Reset();
    error_ = keep;
    return ok;
}

bool Journal::IsHot(const std::filesystem::path& folder) {
    struct stat st {};
    return ::stat((folder / kJournalFile).c_str(), &st) == 0 && st.st_size > 0;
}

bool Journal::Recover(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path path = folder / kJournalFile;
    const int fd = Io().open(path.c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        if (error) *error = IoFailure(path, errno);
        return false;
    }
    struct stat st {};
    std::string why;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && st.st_size > 0) {
        ok = RollBackFile(folder, fd, st.st_size, why);
        if (ok && !Invalidate(fd)) {
            ok = false;
            why = IoFailure(path, errno);
        }
    }
    Io().close(fd);
    if (!ok && error) *error = why.empty() ? "the unfinished change in " + path.string() + " could not be undone" : why;
    return ok;
}

Journal::State Journal::Inspect(const std::filesystem::path& folder) {
    State state;
    const std::filesystem::path path = folder / kJournalFile;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) state = {State::Unreadable, 0, IoFailure(path, errno)};
        return state;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        state = {State::Unreadable, 0, IoFailure(path, S_ISDIR(st.st_mode) ? EISDIR : errno)};
    } else if (st.st_size > 0) {
        std::uint64_t nonce = 0;
        std::vector<Entry> entries;
        off_t end = 0;
        if (ReadEntries(fd, st.st_size, nonce, entries, &end)) {
            state.kind = end == st.st_size ? State::Hot : State::Torn;
            state.entries = entries.size();
        } else {
            char header[kHeaderBytes] = {};
            const bool whole = st.st_size >= static_cast<off_t>(kHeaderBytes) && PreadFull(fd, header, kHeaderBytes, 0);
            const char zero[kHeaderBytes] = {};
            state.kind = whole && std::memcmp(header, zero, kHeaderBytes) == 0 ? State::Ended : State::BadHeader;
        }
    }
    ::close(fd);
    return state;
}

}  // namespace velmora
