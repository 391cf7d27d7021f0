// The commit of a save: two syncs (the journal with its commit record, then the changed
// file), and a recovery that keeps a complete change and undoes any other.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/calendar/Marks.h"
#include "core/crypto/clsR.h"
#include "core/events/Events.h"
#include "core/keys/KeyStore.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"
#include "core/storage/Journal.h"
#include "support/FaultyIo.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The journal's check as docs/journal.md gives it, written out again here so that the
// journal bytes below are made without the journal's own code.
struct HandCheck {
    // The running state is seeded from the nonce, so the same bytes check differently under
    // another nonce.
    std::uint64_t h;
    explicit HandCheck(std::uint64_t nonce) : h(nonce ^ 0x6A09E667F3BCC909ull) {}
    // Whole 8-byte blocks are read little-endian and mixed by a multiply and a shift. The 0 to 7
    // bytes left over are folded in one at a time with a second multiplier.
    HandCheck& add(const std::string& bytes) {
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t w = 0;
            for (int k = 7; k >= 0; --k) w = (w << 8) | static_cast<unsigned char>(bytes[i + k]);
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
        return *this;
    }
    // The high 32 bits are mixed into the low 32 before the value is used.
    std::uint64_t value() const { return h ^ (h >> 32); }
};

// This is a little-endian encoding, matching the byte order HandCheck reads words in.
std::string U64(std::uint64_t v) {
    std::string s(8, '\0');
    for (int k = 0; k < 8; ++k) s[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    return s;
}

constexpr std::uint64_t kNonce = 0x1122334455667788ull;

// Six tag bytes, a zero byte, the version, the nonce and a zero field make 24 bytes. The check
// over them follows, for 32 bytes in all.
std::string Header(char version) {
    std::string h = std::string("VMJRNL") + '\0' + version + U64(kNonce) + U64(0);
    return h + U64(HandCheck(kNonce).add(h).value());
}

// The head is 24 bytes: a 4-byte tag, the type, three zeros, the value and the payload length.
// Next comes the check over head and payload, then the payload itself.
std::string Entry(char type, std::uint64_t value, const std::string& payload) {
    std::string head = std::string("VME1") + type + '\0' + '\0' + '\0' + U64(value) + U64(payload.size());
    return head + U64(HandCheck(kNonce).add(head).add(payload).value()) + payload;
}

// A commit line is 32 bytes: the kind padded to 8 bytes, two values and a check.
std::string CommitLine(char kind, std::uint64_t a, std::uint64_t b, std::uint64_t check) {
    return std::string(1, kind) + std::string(7, '\0') + U64(a) + U64(b) + U64(check);
}

// One file of 16 bytes, "4567" overwritten by "wxyz" and "TAIL" appended: 20 bytes after.
const std::string kOld = "0123456789ABCDEF", kNew = "0123wxyz89ABCDEFTAIL";

// The kind-1 line gives the size after the change, 20. Each kind-2 line gives an offset, a length
// and the check of the bytes that must stand there: "wxyz" at 4 and "TAIL" at 16.
std::string Commit() {
    const std::string lines = CommitLine(1, 20, 0, 0) + CommitLine(2, 4, 4, HandCheck(kNonce).add("wxyz").value()) +
                              CommitLine(2, 16, 4, HandCheck(kNonce).add("TAIL").value());
    return Entry(5, 3, lines);
}
// The undo entries hold the original size, 16, with the file name, and the old bytes "4567" at
// offset 4. That is all recovery needs to turn kNew back into kOld.
std::string Undo() { return Entry(1, 16, "notem.db") + Entry(2, 4, "4567"); }

TEST(JournalRecovery, KeepsACompleteChangeAndUndoesAnyOther) {
    std::string tornCommit = Commit();
    // 32 bytes of entry head and check come before the payload, and 8 bytes of kind before the
    // first value. Byte 40 is therefore the first byte of the size 20, and flipping it breaks the
    // entry's check.
    tornCommit[40] ^= 1;
    struct Case {
        const char* what;
        std::string journal, onDisk, after;
        Journal::State::Kind found;
    } cases[] = {
        {"complete, journal left by a missed emptying", Header(2) + Commit() + Undo(), kNew, kNew,
         Journal::State::Committed},
        {"stopped before any byte was written", Header(2) + Commit() + Undo(), kOld, kOld, Journal::State::Hot},
        {"stopped inside the overwritten range", Header(2) + Commit() + Undo(), "0123wx6789ABCDEFTAIL", kOld,
         Journal::State::Hot},
        {"stopped before the appended bytes", Header(2) + Commit() + Undo(), "0123wxyz89ABCDEF", kOld,
         Journal::State::Hot},
        {"a stale tail of an older journal behind it", Header(2) + Commit() + Undo() + std::string(50, 'x'), kNew, kNew,
         Journal::State::Committed},
        {"an earlier version's journal has no commit record", Header(1) + Undo(), kNew, kOld, Journal::State::Hot},
        {"commit record damaged: the walk stops before every entry", Header(2) + tornCommit + Undo(), kNew, kNew,
         Journal::State::Torn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, so one case's rewrite or truncation cannot reach the
        // next.
        test::TempDir dir;
        dir.write("notem.db", c.onDisk);
        dir.write(kJournalFile, c.journal);
        // Inspect only reports, so the kind is checked on the untouched folder before Recover
        // runs.
        EXPECT_EQ(Journal::Inspect(dir.path()).kind, c.found);
        std::string error;
        ASSERT_TRUE(Journal::Recover(dir.path(), &error)) << error;
        // Committed and Torn leave the file as found. Hot restores "4567" and cuts the file to 16
        // bytes, even when the file already held all of kNew, as in the version-1 case.
        EXPECT_EQ(dir.read("notem.db"), c.after);
        // After any recovery the journal counts as absent.
        EXPECT_EQ(Journal::Inspect(dir.path()).kind, Journal::State::Absent);
    }
}

// Counts the fsyncs of files and folders alike.
class SyncCounter : public FileIo {
public:
    // The counter installs itself as the FileIo on construction and puts the previous one back on
    // destruction, so nested counters must end in reverse order.
    SyncCounter() { previous_ = SetIo(this); }
    ~SyncCounter() override { SetIo(previous_); }
    // It counts the call, then defers to the base FileIo so the sync still takes place.
    int fsync(int fd) override {
        ++syncs;
        return FileIo::fsync(fd);
    }
    int syncs = 0;

private:
    FileIo* previous_ = nullptr;
};

constexpr const char* kKey = "12122026090507";
const DateTime kNow{Date{2026, 12, 12}, 9, 5, 7};

// The month's events must be built before an item is appended and saved. Any result other than
// Written counts as failure.
bool AddEvent(Storage& s, const Date& day, const std::string& text) {
    EventStore events(s, kKey, test::FixedClock(kNow));
    if (!events.BuildMonthEvents(day.month, day.year)) return false;
    EventItem item;
    item.occurrenceDay = item.firstDay = DateToDayNumber(day);
    item.kind = "01/05/26";
    item.text = text;
    return events.SaveEventItem(day, events.MonthEvents.append(item)) == EventWrite::Written;
}

// SetKind runs only if the month's marks loaded.
bool Mark(Storage& s, const Date& day, int kind) {
    MonthMarks marks;
    return marks.LoadMonthMarks(s, day.month, day.year) && marks.SetKind(s, day, kind);
}

// Each everyday save, on files that exist, costs the journal's sync and the file's; a
// text that gets shorter (pieces blanked) costs no more.
TEST(SaveSyncs, AnEverydaySaveCostsTwo) {
    test::TempDir dir;
    const std::string longText(1900, 'l');
    {
        // The setup runs in its own scope, so its Storage is gone before any sync is counted.
        // Every file the saves touch already exists.
        Storage s(dir.path());
        KeySetup(s, "", test::FixedClock(kNow));
        // The long first text leaves pieces for the shorter save below to blank.
        ASSERT_TRUE(WriteDayText(s, {2026, 1, 5}, "Diary", EncryptForStorage(longText, kKey)));
        ASSERT_TRUE(WriteDayText(s, {2026, 1, 6}, "Diary", EncryptForStorage("next day", kKey)));
        ASSERT_TRUE(Mark(s, {2026, 1, 2}, kFirstDay));
        ASSERT_TRUE(AddEvent(s, {2026, 1, 5}, "first"));
        ASSERT_TRUE(LeaveNotePage(s, kKey, 1, "A", "page", true).ok);
    }
    struct Save {
        const char* what;
        std::function<bool(Storage&)> run;
        std::function<std::string(Storage&)> read;
        std::string want;
    } saves[] = {
        {"a text that grows",
         [](Storage& s) {
             return WriteDayText(s, {2026, 1, 6}, "Diary", EncryptForStorage(std::string(2500, 'g'), kKey));
         },
         [](Storage& s) {
             return DecryptStored(ReadDayText(s, {2026, 1, 6}, "Diary"), kKey);
         },
         std::string(2500, 'g')},
        {"a text that gets shorter",
         [](Storage& s) {
             return WriteDayText(s, {2026, 1, 5}, "Diary", EncryptForStorage("short", kKey));
         },
         [](Storage& s) {
             return DecryptStored(ReadDayText(s, {2026, 1, 5}, "Diary"), kKey);
         },
         "short"},
        {"a mark",
         [](Storage& s) {
             return Mark(s, {2026, 1, 3}, kMiddleDay);
         },
         [](Storage& s) {
             MonthMarks marks;
             marks.LoadMonthMarks(s, 1, 2026);
             return std::to_string(marks[3].kind);
         },
         std::to_string(kMiddleDay)},
        {"an event",
         [](Storage& s) {
             return AddEvent(s, {2026, 1, 7}, "second");
         },
         [](Storage& s) {
             EventStore events(s, kKey, test::FixedClock(kNow));
             events.BuildMonthEvents(1, 2026);
             // The setup's event and this one make two items in January 2026.
             return std::to_string(events.MonthEvents.items().size());
         },
         "2"},
        {"a notebook page", [](Storage& s) { return LeaveNotePage(s, kKey, 1, "A", "page two", true).ok; },
         [](Storage& s) { return ReadNotePage(s, kKey, 1, "A"); }, "page two"},
        {"a notebook page with its caption and letter, closed after each write",
         [](Storage& s) {
             // The transaction groups page, caption and letter position into one commit.
             // t.Commit() comes first in the &&, so it runs even when a write failed.
             WriteTransaction t(s.folder());
             const bool ok = LeaveNotePage(s, kKey, 1, "B", "page three", true).ok && WriteCaption(s, 1, "Recipes") &&
                             WriteLetterPosition(s, 1, 1);
             return t.Commit() && ok;
         },
         [](Storage& s) { return ReadNotePage(s, kKey, 1, "B") + "|" + NotebookCaption(s, 1); }, "page three|Recipes"},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        {
            // The counter is made before the Storage, and the count is read right after the save,
            // before either is destroyed.
            SyncCounter counter;
            Storage s(dir.path());
            ASSERT_TRUE(save.run(s));
            EXPECT_EQ(counter.syncs, 2);
        }
        // A fresh Storage reads the result back from disk. The journal stays as a file but is
        // emptied to 0 bytes.
        Storage s(dir.path());
        EXPECT_EQ(save.read(s), save.want);
        EXPECT_EQ(fs::file_size(dir / kJournalFile), 0u);
    }
}

}  // namespace
}  // namespace velmora
