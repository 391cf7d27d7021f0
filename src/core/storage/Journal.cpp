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

// Version 1 journals (an earlier release) have no commit record; version 2 may have one.
constexpr char kMagicV1[8] = {'V', 'M', 'J', 'R', 'N', 'L', 0, 1};
constexpr char kMagic[8] = {'V', 'M', 'J', 'R', 'N', 'L', 0, 2};
constexpr char kEntryTag[4] = {'V', 'M', 'E', '1'};
constexpr std::size_t kHeaderBytes = 32, kEntryHead = 32;
enum EntryType : std::uint8_t { kFileEntry = 1, kDataEntry = 2, kWholeEntry = 3, kKeptEntry = 4, kCommitEntry = 5 };
// The commit record's lines: a file's size after the change, or a range's check.
enum CommitLine : std::uint8_t { kNewSize = 1, kNewBytes = 2 };
constexpr std::size_t kCommitLine = 32;
constexpr std::size_t kChunk = 1 << 16;  // a multiple of 8, so the check runs over chunks alike
// New bytes waiting for the commit: past this, they are written early (three syncs then),
// so that memory does not grow with a large change.
constexpr std::size_t kMaxWaiting = std::size_t{8} << 20;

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
    if ((std::memcmp(header, kMagic, 8) != 0 && std::memcmp(header, kMagicV1, 8) != 0) ||
        HeaderCheck(header) != GetU64(header + 24))
        return false;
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

// The check of len bytes of fd at offset, as the commit record keeps it; false when they
// cannot all be read.
bool CheckOfFile(int fd, off_t offset, std::uint64_t len, std::uint64_t nonce, std::uint64_t& value) {
    Check c(nonce);
    std::vector<char> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, len)));
    for (std::uint64_t done = 0; done < len;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, len - done));
        if (!PreadFull(fd, chunk.data(), n, offset + static_cast<off_t>(done))) return false;
        c.add(chunk.data(), n);
        done += n;
    }
    value = c.value();
    return true;
}

// Whether the files already hold every byte and size the journal's commit record checks:
// then the change is complete and is kept. The files are synced before the journal may
// go, since bytes a stopped process wrote may still be only in memory. No commit record
// (an earlier version's journal, or a transaction that changed files by other ways):
// false.
bool Committed(const std::filesystem::path& folder, int journal, const std::vector<Entry>& entries, std::uint64_t nonce,
               const std::unordered_map<int, std::string>& names, bool sync) {
    const Entry* record = nullptr;
    for (const Entry& e : entries)
        if (e.type == kCommitEntry) record = &e;
    if (!record || record->length % kCommitLine != 0 || record->length > (std::uint64_t{1} << 24)) return false;
    std::string lines(static_cast<std::size_t>(record->length), '\0');
    if (!PreadFull(journal, lines.data(), lines.size(), record->at)) return false;
    std::unordered_map<int, int> fds;
    bool ok = true;
    for (std::size_t at = 0; ok && at < lines.size(); at += kCommitLine) {
        const char* line = lines.data() + at;
        const int file = static_cast<unsigned char>(line[1]);
        const auto name = names.find(file);
        if (name == names.end()) {
            ok = false;
            break;
        }
        auto fd = fds.find(file);
        if (fd == fds.end())
            fd = fds.emplace(file, ::open((folder / name->second).c_str(), O_RDONLY | O_CLOEXEC)).first;
        if (fd->second < 0) {
            ok = false;
        } else if (line[0] == kNewSize) {
            struct stat st {};
            ok = ::fstat(fd->second, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == GetU64(line + 8);
        } else if (line[0] == kNewBytes) {
            std::uint64_t value = 0;
            ok = CheckOfFile(fd->second, static_cast<off_t>(GetU64(line + 8)), GetU64(line + 16), nonce, value) &&
                 value == GetU64(line + 24);
        } else {
            ok = false;
        }
    }
    // Synced through a handle that may write, as some systems ask of fsync.
    for (auto& [file, fd] : fds) {
        if (fd < 0) continue;
        ::close(fd);
        if (!ok || !sync) continue;
        const int rw = Io().open((folder / names.at(file)).c_str(), O_RDWR | O_CLOEXEC, 0600);
        ok = rw >= 0 && Io().fsync(rw) == 0;
        if (rw >= 0) Io().close(rw);
    }
    return ok;
}

// Undoes the journal's change; with honourCommit, a change whose files hold all its
// commit record checks is kept instead (committed set).
bool RollBackFile(const std::filesystem::path& folder, int journal, off_t size, std::string& error,
                  bool honourCommit = false, bool* committed = nullptr) {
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
    if (honourCommit && Committed(folder, journal, entries, nonce, names, true)) {
        if (committed) *committed = true;
        return true;
    }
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
    waitingBytes_ = 0;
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
    t.originalSize = t.diskSize = st.st_size;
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

bool Journal::Write(int file, off_t offset, std::string_view bytes) {
    if (file < 0 || file >= static_cast<int>(files_.size())) return false;
    if (bytes.empty()) return true;
    Touched& t = files_[static_cast<std::size_t>(file)];
    // The new range swallows every waiting range it overlaps or touches.
    off_t start = offset, end = offset + static_cast<off_t>(bytes.size());
    auto it = t.waiting.upper_bound(start);
    if (it != t.waiting.begin() && std::prev(it)->first + static_cast<off_t>(std::prev(it)->second.size()) >= start)
        --it;
    std::vector<std::map<off_t, std::string>::iterator> merged;
    for (; it != t.waiting.end() && it->first <= end; ++it) {
        merged.push_back(it);
        start = std::min(start, it->first);
        end = std::max(end, it->first + static_cast<off_t>(it->second.size()));
    }
    std::string joined(static_cast<std::size_t>(end - start), '\0');
    for (auto m : merged) {
        std::copy(m->second.begin(), m->second.end(), joined.begin() + (m->first - start));
        waitingBytes_ -= m->second.size();
        t.waiting.erase(m);
    }
    std::copy(bytes.begin(), bytes.end(), joined.begin() + (offset - start));
    waitingBytes_ += joined.size();
    t.waiting.emplace(start, std::move(joined));
    return waitingBytes_ <= kMaxWaiting || Flush();
}

const Journal::Touched* Journal::WaitingFile(const std::string& name) const {
    if (waitingBytes_ == 0) return nullptr;
    for (const Touched& t : files_)
        if (t.name == name && !t.waiting.empty()) return &t;
    return nullptr;
}

bool Journal::HasWaiting(const std::string& name) const { return WaitingFile(name) != nullptr; }

std::int64_t Journal::SizeThrough(const std::string& name, std::int64_t diskSize) const {
    const Touched* t = WaitingFile(name);
    if (!t) return diskSize;
    const auto& last = *t->waiting.rbegin();
    return std::max<std::int64_t>(diskSize, last.first + static_cast<std::int64_t>(last.second.size()));
}

bool Journal::ReadThrough(const std::string& name, int fd, off_t offset, char* out, std::size_t len) const {
    const Touched* t = WaitingFile(name);
    if (!t) return PreadFull(fd, out, len, offset);
    const off_t end = offset + static_cast<off_t>(len);
    // Past the end of what the transaction made, as a read past a file's end.
    if (end > SizeThrough(name, t->diskSize)) {
        errno = EIO;
        return false;
    }
    // What lies on disk, then the waiting bytes over it; a gap past the disk's end reads
    // as zeros, as it will once written.
    const off_t onDisk = std::clamp<off_t>(t->diskSize - offset, 0, static_cast<off_t>(len));
    if (onDisk > 0 && !PreadFull(fd, out, static_cast<std::size_t>(onDisk), offset)) return false;
    std::fill(out + onDisk, out + len, '\0');
    auto it = t->waiting.upper_bound(offset);
    if (it != t->waiting.begin()) --it;
    for (; it != t->waiting.end() && it->first < end; ++it) {
        const off_t from = std::max(offset, it->first);
        const off_t to = std::min(end, it->first + static_cast<off_t>(it->second.size()));
        if (from < to)
            std::copy(it->second.data() + (from - it->first), it->second.data() + (to - it->first),
                      out + (from - offset));
    }
    return true;
}

bool Journal::WriteWaiting() {
    for (Touched& t : files_) {
        for (const auto& [at, bytes] : t.waiting)
            if (!PwriteFull(t.fd, bytes.data(), bytes.size(), at)) return Fail(folder_ / t.name, errno);
        if (!t.waiting.empty()) {
            const auto& last = *t.waiting.rbegin();
            t.diskSize = std::max(t.diskSize, last.first + static_cast<off_t>(last.second.size()));
        }
        t.waiting.clear();
    }
    waitingBytes_ = 0;
    return true;
}

bool Journal::Flush() {
    if (!pending_.empty()) {
        if (!OpenJournal()) return false;
        const std::filesystem::path path = folder_ / kJournalFile;
        // A first flush writes the header too; one tried again after a failure writes it
        // again, once.
        std::string bytes;
        if (!created_) {
            char header[kHeaderBytes] = {};
            std::memcpy(header, kMagic, 8);
            PutU64(header + 8, nonce_);
            PutU64(header + 24, HeaderCheck(header));
            header_.assign(header, kHeaderBytes);
            bytes = header_;
            end_ = 0;
        }
        bytes += pending_;
        if (!PwriteFull(fd_, bytes.data(), bytes.size(), end_)) return Fail(path, errno);
        if (Io().fsync(fd_) != 0) return Fail(path, errno);
        end_ += static_cast<off_t>(bytes.size());
        created_ = true;
        pending_.clear();
    }
    // The originals are on disk: the new bytes may follow.
    return WriteWaiting();
}

// One line per changed file with its size after the change, and one per waiting range with
// the check of its new bytes.
std::string Journal::CommitRecord() const {
    std::string lines;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const Touched& t = files_[i];
        if (t.waiting.empty()) continue;
        char line[kCommitLine] = {};
        line[0] = static_cast<char>(kNewSize);
        line[1] = static_cast<char>(i);
        PutU64(line + 8, static_cast<std::uint64_t>(SizeThrough(t.name, t.diskSize)));
        lines.append(line, kCommitLine);
        for (const auto& [at, bytes] : t.waiting) {
            Check c(nonce_);
            c.add(bytes.data(), bytes.size());
            line[0] = static_cast<char>(kNewBytes);
            PutU64(line + 8, static_cast<std::uint64_t>(at));
            PutU64(line + 16, bytes.size());
            PutU64(line + 24, c.value());
            lines.append(line, kCommitLine);
        }
    }
    return lines;
}

// Sync 1: the journal with the originals and the commit record. Sync 2: the files with the
// new bytes. The journal is then emptied unsynced: should the emptying be lost, the next
// process finds the files matching the commit record and keeps them.
bool Journal::CommitAtOnce() {
    if (!OpenJournal()) return false;
    const std::filesystem::path path = folder_ / kJournalFile;
    char header[kHeaderBytes] = {};
    std::memcpy(header, kMagic, 8);
    PutU64(header + 8, nonce_);
    PutU64(header + 24, HeaderCheck(header));
    header_.assign(header, kHeaderBytes);
    // The commit record comes first: a later journal written over a stale one that was
    // not emptied on disk either leaves this record whole or makes the walk stop before
    // any of its entries.
    const std::string record = CommitRecord();
    std::string entries = std::move(pending_);
    pending_.clear();
    Append(kCommitEntry, 0, static_cast<std::int64_t>(record.size() / kCommitLine), record);
    std::string bytes = header_ + pending_ + entries;
    pending_.clear();
    entries.clear();
    created_ = true;  // whatever part of it is written, a rollback reads it
    if (!PwriteFull(fd_, bytes.data(), bytes.size(), 0)) return Fail(path, errno);
    end_ = static_cast<off_t>(bytes.size());
    if (Io().fsync(fd_) != 0) return Fail(path, errno);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (!files_[i].waiting.empty()) changed.push_back(i);
    if (!WriteWaiting()) return false;
    for (std::size_t i : changed)
        if (Io().fsync(files_[i].fd) != 0) return Fail(folder_ / files_[i].name, errno);
    (void)Io().ftruncate(fd_, 0);
    return true;
}

bool Journal::Commit() {
    bool ok = true;
    if (!created_ && waitingBytes_ > 0) {
        ok = CommitAtOnce();
    } else if (created_) {
        ok = Flush();
        for (Touched& t : files_) {
            if (!ok) break;
            if (Io().fsync(t.fd) != 0) ok = Fail(folder_ / t.name, errno);
        }
        if (ok && !Invalidate(fd_)) {
            ok = Fail(folder_ / kJournalFile, errno);
            // Whether the zeroed header reached the disk is unknown: the header goes back, so
            // that the rollback that follows finds what it needs.
            (void)PwriteFull(fd_, header_.data(), header_.size(), 0);
        }
    }
    // Neither: no byte of any file was changed.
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
        ok = RollBackFile(folder, fd, st.st_size, why, true);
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
            // The commit entry undoes nothing: it is not counted.
            state.entries = static_cast<std::size_t>(
                std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.type != kCommitEntry; }));
            std::unordered_map<int, std::string> names;
            for (const Entry& e : entries)
                if (e.type == kFileEntry) names[e.file] = ReadPayload(fd, e, 4096);
            if (Committed(folder, fd, entries, nonce, names, false)) state.kind = State::Committed;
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
