#pragma once
// The rollback journal of a data folder. The new bytes of a transaction wait in memory
// until it commits; the original bytes they replace (each file's original size, or a
// whole file's original content) are written to "velmora.journal" together with a commit
// record that checks the new bytes, and synced. Then the new bytes go to the files, which
// are synced, and the journal is emptied without a sync of its own. A process that finds
// a journal with a valid header ("hot") keeps the change when the files already hold
// what the commit record checks, and else puts the original bytes back, before it reads
// anything. The format and the reasoning are in docs/journal.md.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* kJournalFile = "velmora.journal";

class Journal {
public:
    explicit Journal(std::filesystem::path folder);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // A new transaction: nothing is written until the first change is announced.
    void Start();
    bool active() const { return active_; }

    // Announces that the open file fd (name inside the folder) is about to change; its
    // size now is the size a rollback gives back. Returns the file's number.
    int Touch(const std::string& name, int fd);
    // Keeps the bytes [offset, offset + len) of a touched file as they are now, as far as
    // they lie inside its original size and were not kept before. current holds those
    // bytes when the caller has them (nullptr: they are read from the file).
    bool Protect(int file, off_t offset, std::size_t len, const char* current = nullptr);
    // Keeps the whole content of a file that is about to be replaced or removed.
    bool ProtectWhole(const std::string& name);
    // Keeps a file (or folder) by name instead of by content: the caller links or renames
    // it to side (a name in the folder, "backups/" allowed) once the journal is flushed. A
    // rollback renames side back over name; the commit removes side. Its bytes never
    // enter the journal, so a plain file being sealed leaves no copy there.
    bool Keep(const std::string& name, const std::string& side);
    // Removes what transactions leave behind only when they stop at the wrong moment:
    // sides kept after the commit point, temporary files and backup folders in the making.
    // Only under the exclusive lock with no hot journal. Returns what was removed.
    static std::vector<std::string> SweepLeftovers(const std::filesystem::path& folder);
    static bool HasLeftovers(const std::filesystem::path& folder);
    // The names of the files this transaction announced it changes (touched, kept whole or
    // kept by name).
    std::vector<std::string> ChangedNames() const;
    // The new bytes of a touched file at offset, after Protect kept what they replace.
    // They wait in memory (reads see them through ReadThrough and SizeThrough) and reach
    // the file at the commit; a transaction that has more waiting than a bounded amount
    // flushes them early.
    bool Write(int file, off_t offset, std::string_view bytes);
    // Reads a file's bytes as this transaction left them: the disk under what waits.
    // fd is the caller's handle of the file called name.
    bool ReadThrough(const std::string& name, int fd, off_t offset, char* out, std::size_t len) const;
    // The size of the file as this transaction left it, given its size on disk.
    std::int64_t SizeThrough(const std::string& name, std::int64_t diskSize) const;
    // True when new bytes of the file wait in memory.
    bool HasWaiting(const std::string& name) const;
    // Writes what was kept and syncs the journal, then writes the waiting new bytes to the
    // files (unsynced). For changes that go to disk by other ways (a file replaced by a
    // rename) and must find the journal synced first; such a transaction commits in three
    // syncs. True when nothing is pending.
    bool Flush();

    // Makes the transaction durable. When all of it waits in memory: journal and commit
    // record synced, new bytes written and synced, journal emptied (2 syncs and one per
    // further changed file). Otherwise: journal flushed, files synced, header zeroed and
    // synced.
    bool Commit();
    // Puts back every original byte and size from the journal on disk and empties it.
    bool Rollback();

    // A journal left behind by a process that stopped in a transaction?
    static bool IsHot(const std::filesystem::path& folder);
    // Rolls back a hot journal; true when there was none or it was rolled back.
    static bool Recover(const std::filesystem::path& folder, std::string* error);

    // What a journal on disk holds, read without changing it.
    struct State {
        enum Kind {
            Absent,      // no journal, or an empty one: nothing to undo
            Ended,       // a zeroed header: a transaction ended, the file was not emptied
            Committed,   // a change whose files already hold all it wrote: nothing to undo
            Hot,         // an unfinished change, all of it intact
            Torn,        // an unfinished change whose end was cut off or garbled
            BadHeader,   // bytes that are no journal header: ignored, nothing is undone
            Unreadable,  // error says why
        } kind = Absent;
        std::size_t entries = 0;  // valid entries of a hot or torn journal
        std::string error;
    };
    static State Inspect(const std::filesystem::path& folder);

    // Why the last operation failed.
    const std::string& error() const { return error_; }

private:
    struct Touched {
        std::string name;
        int fd = -1;  // a duplicate of the caller's handle, synced at commit
        off_t originalSize = 0;
        off_t diskSize = 0;                    // the size on disk while new bytes wait
        std::map<off_t, off_t> kept;           // start -> end of ranges already in the journal
        std::map<off_t, std::string> waiting;  // start -> new bytes, apart and not touching
    };
    const Touched* WaitingFile(const std::string& name) const;
    bool WriteWaiting();
    bool CommitAtOnce();
    std::string CommitRecord() const;
    bool OpenJournal();
    void Append(std::uint8_t type, std::uint8_t file, std::int64_t value, std::string_view payload);
    bool Fail(const std::filesystem::path& file, int err);
    void Reset();

    std::filesystem::path folder_;
    int fd_ = -1;
    bool active_ = false;
    bool created_ = false;  // the header is on disk
    std::uint64_t nonce_ = 0;
    off_t end_ = 0;        // bytes of the journal on disk
    std::string header_;   // as written
    std::string pending_;  // entries not yet written
    std::vector<Touched> files_;
    std::size_t waitingBytes_ = 0;
    std::vector<std::string> wholeKept_;
    std::vector<std::string> sides_;  // removed at the commit
    std::vector<std::string> keptNames_;
    std::string error_;
};

}  // namespace velmora
