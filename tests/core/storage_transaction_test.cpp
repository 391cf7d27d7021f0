// Every change is all or nothing: a process stopped before any write, sync, truncate,
// rename or unlink of a transaction, or an I/O error at any of them, leaves the folder
// as before or as after when the next process opens it; an operation that reports
// success left it as after, one that reports failure as before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "core/backup/Backups.h"
#include "core/calendar/Marks.h"
#include "core/crypto/Scramble.h"
#include "core/crypto/clsR.h"
#include "core/events/Events.h"
#include "core/import/ImportV1.h"
#include "core/keys/KeyStore.h"
#include "core/notebook/NoteStore.h"
#include "core/signs/SignsFile.h"
#include "core/storage/DayStore.h"
#include "core/storage/TextChain.h"
#include "core/vault/PasswordChange.h"
#include "support/FaultyIo.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::FaultyIo;

// The data key every scenario encrypts with. KeySetup under kNow makes this same key on first
// start, so the password-change scenario's diary, written under it, opens with the key that
// KeySetup finds.
constexpr const char* kKey = "12122026090507";
const DateTime kNow{Date{2026, 12, 12}, 9, 5, 7};
// Two neighbouring days, so their diary chains sit next to each other in the day file and a chain
// that grows must step past the other day's records.
const Date kDay1{2026, 1, 5}, kDay2{2026, 1, 6};

// DecryptStored also trims the blank padding added before scrambling, so the result compares equal
// to the plain text that was written.
std::string Diary(Storage& s, const Date& d) { return DecryptStored(ReadDayText(s, d, "Diary"), kKey); }

// One case of the all-or-nothing test. setup builds the template folder, change is the operation
// under test, and state renders everything the change can touch as one string, so that equal
// strings mean equal folders.
struct Scenario {
    const char* name;
    // The path lets a setup place files beside the record files, as the restore case does with its
    // picture.
    std::function<void(Storage&, const fs::path&)> setup;
    // Returns what the operation reported: true only when it claims success. The fault checks
    // compare this with the state found afterwards.
    std::function<bool(Storage&)> change;
    // Must open and read through a fresh Storage. Any read that fails has to give a string unlike
    // both before and after.
    std::function<std::string(Storage&)> state;
    // A change of several transactions may also stop between them: this one leads there.
    std::function<bool(Storage&)> firstPart = nullptr;
};

// Both paths are filled by the fixture's SetUp: one with a full set of old files, the other
// holding only the diary file.
std::vector<Scenario> Scenarios(const fs::path& oldFiles, const fs::path& oldDiaryOnly) {
    // With 200 text bytes per diary record, 900 characters take 5 records, 300 take 2 and 1900
    // take 10. Growing day 1 from a to c must therefore move past day 2's pieces.
    const std::string a(900, 'a'), b(300, 'b'), c(1900, 'c');
    // Both days are read, so a change to day 1 that overwrites day 2's records shows up in the
    // state.
    auto twoDays = [](Storage& s) { return Diary(s, kDay1) + "|" + Diary(s, kDay2); };
    auto notes = [](Storage& s) {
        return ReadNotePage(s, kKey, 1, "A") + "|" + ReadNotePage(s, kKey, 1, "B") + "|" + NotebookCaption(s, 1);
    };
    // Each scenario's change must differ in state from its setup; the test asserts before !=
    // after.
    return {
        {"chain grows past its neighbour",
         [=](Storage& s, const fs::path&) {
             // Day 1 is written first and day 2 right after, so day 2's records follow day 1's and
             // block it from growing in place.
             WriteDayText(s, kDay1, "Diary", EncryptForStorage(a, kKey));
             WriteDayText(s, kDay2, "Diary", EncryptForStorage(b, kKey));
         },
         [=](Storage& s) { return WriteDayText(s, kDay1, "Diary", EncryptForStorage(c, kKey)); }, twoDays},
        {"chain shrinks",
         [=](Storage& s, const fs::path&) {
             // The reverse of the first case: day 1 starts at 10 records and the change cuts it to
             // 150 characters, freeing pieces in the middle of the file.
             WriteDayText(s, kDay1, "Diary", EncryptForStorage(c, kKey));
             WriteDayText(s, kDay2, "Diary", EncryptForStorage(b, kKey));
         },
         [=](Storage& s) { return WriteDayText(s, kDay1, "Diary", EncryptForStorage(std::string(150, 'd'), kKey)); },
         twoDays},
        {"notebook page with its caption and letter",
         [=](Storage& s, const fs::path&) {
             LeaveNotePage(s, kKey, 1, "A", a, true);
             LeaveNotePage(s, kKey, 1, "B", b, true);
         },
         [=](Storage& s) {
             // One transaction holds the page, the caption and the letter position. Commit is
             // evaluated before ok, so it runs even when a step failed, and a failure of either
             // makes the change report false.
             WriteTransaction t(s.folder());
             const bool ok = LeaveNotePage(s, kKey, 1, "A", c, true).ok && WriteCaption(s, 1, "Recipes") &&
                             WriteLetterPosition(s, 1, 0);
             return t.Commit() && ok;
         },
         notes},
        {"password change",
         [](Storage& s, const fs::path&) {
             // Under kNow this creates the key "12122026090507", equal to kKey. The setup then
             // stores the password k1, so the change below goes from k1 to k2.
             KeySetup(s, "", test::FixedClock(kNow));
             WriteDayText(s, kDay1, "Diary", EncryptForStorage("secret diary", kKey));
             ChangePassword(s, "", "k1");
         },
         [](Storage& s) { return ChangePassword(s, "k1", "k2").status == ChangeStatus::Changed; },
         [](Storage& s) {
             // The state follows the way the app opens: the stored password opens the key, and the
             // same password unscrambles the backup copy in the notes file. A half-done change
             // would make the four parts disagree.
             const std::string pw = StoredPassword(s);
             const std::string key = KeySetup(s, pw).dataKey;
             const std::string backup = UnscrambleText(ChainRead(*s.notem(), NotemLayout(), 0, "fsi"), pw);
             return pw + "|" + key + "|" + backup + "|" + DecryptStored(ReadDayText(s, kDay1, "Diary"), key);
         }},
        {"event with its note",
         [](Storage& s, const fs::path&) {
             // The setup leaves a single event on 5 January 2026 with no note.
             EventStore events(s, kKey, test::FixedClock(kNow));
             events.BuildMonthEvents(1, 2026);
             EventItem item;
             item.occurrenceDay = item.firstDay = DateToDayNumber(kDay1);
             item.kind = "01/05/26";
             item.text = "first";
             events.SaveEventItem(kDay1, events.MonthEvents.append(item));
         },
         [](Storage& s) {
             // The note and the event that points to it commit together, so an event can never be
             // found whose note is missing.
             WriteTransaction t(s.folder());
             EventStore events(s, kKey, test::FixedClock(kNow));
             EventItem item;
             item.occurrenceDay = item.firstDay = DateToDayNumber(kDay2);
             item.kind = "01/06/26";
             item.text = "second";
             // The setup leaves one event record, so the count gives 1 and noteId 2. The state
             // reads note 2 below.
             item.noteId = events.EventRecordCount() + 1;
             // A 500-character note fills three 200-byte text fields, so the note alone takes
             // several record writes.
             const bool ok = events.BuildMonthEvents(1, 2026) &&
                             WriteEventNote(s, kKey, kDay2, item.noteId, std::string(500, 'N')) &&
                             events.SaveEventItem(kDay2, events.MonthEvents.append(item)) == EventWrite::Written;
             return t.Commit() && ok;
         },
         [](Storage& s) {
             EventStore events(s, kKey, test::FixedClock(kNow));
             std::string out;
             // A month that cannot be built gives a marker string that matches neither before nor
             // after, so it counts as a fault.
             if (!events.BuildMonthEvents(1, 2026)) return std::string("unreadable");
             for (const EventItem& e : events.MonthEvents.items()) out += e.text + ",";
             return out + ReadEventNote(s, kKey, kDay2, 2);
         }},
        {"a day's signs with a mark, and another day's signs cleared",
         [](Storage& s, const fs::path&) {
             DaySigns warm;
             // The name gives the temperature in hundredths of a degree Celsius; 3660 is 36.60.
             warm.tempCentiC = 3660;
             SignsFile(s).WriteDay(DateToDayNumber(kDay1), warm);
         },
         [](Storage& s) {
             // The transaction covers three writes: the mark on day 2, the heavy signs on day 2
             // and the default DaySigns on day 1. That last write clears the temperature stored in
             // setup.
             WriteTransaction t(s.folder());
             DaySigns heavy;
             heavy.flow = Flow::Heavy;
             heavy.pain = Pain::Mild;
             heavy.painSites = kCramps;
             MonthMarks marks;
             SignsFile signs(s);
             const bool ok = marks.SetKind(s, kDay2, kFirstDay) && signs.WriteDay(DateToDayNumber(kDay2), heavy) &&
                             signs.WriteDay(DateToDayNumber(kDay1), DaySigns{});
             return t.Commit() && ok;
         },
         [](Storage& s) {
             MonthMarks marks;
             std::map<DayNumber, DaySigns> days;
             // The range 0 to 2^30 takes in every day number, so all stored days are listed. A day
             // that is cleared but still listed would show up in the state.
             if (!marks.LoadMonthMarks(s, 1, 2026) || !LoadSigns(s, 0, 1 << 30, days)) return std::string("unreadable");
             // The state records day 2's mark kind together with the signs of each day that is
             // still stored.
             std::string out = std::to_string(marks[kDay2.day].kind);
             for (const auto& [day, signs] : days)
                 out += "," + std::to_string(day) + ":" + std::to_string(signs.tempCentiC.value_or(0)) + "/" +
                        FlowWord(signs.flow) + "/" + std::to_string(signs.painSites);
             return out;
         }},
        {"restore of a backup, which also removes a file made after it",
         [=](Storage& s, const fs::path& dir) {
             WriteDayText(s, kDay1, "Diary", EncryptForStorage(a, kKey));
             WriteDayText(s, kDay2, "Diary", EncryptForStorage(b, kKey));
             // The backup holds day 1 at 900 a's. The steps that follow grow day 1 and add a
             // picture file that the restore must remove again.
             MakeBackup(s.folder(), DateTime{Date{2026, 12, 1}, 8, 0, 0}, "manual");
             WriteDayText(s, kDay1, "Diary", EncryptForStorage(c, kKey));
             std::ofstream(dir / "im050126.vwc") << "picture";
         },
         [](Storage& s) { return RestoreBackup(s, "20261201-080000", kNow).ok; },
         [=](Storage& s) {
             const std::string texts = twoDays(s);  // the first read rolls back a stopped change
             return texts + (fs::exists(s.dataDir() / "im050126.vwc") ? "+picture" : "");
         }},
        {"import of old files",
         [=](Storage& s, const fs::path&) {
             // An existing mark on 1 January 2010 means the import lands on data that is already
             // there rather than on an empty folder.
             MonthMarks marks;
             marks.SetKind(s, Date{2010, 1, 1}, kFirstDay);
         },
         [=](Storage& s) { return ImportVersion1(s, kKey, oldFiles).ok; },
         [](Storage& s) {
             MonthMarks marks;
             if (!marks.LoadMonthMarks(s, 1, 2010)) return std::string("unreadable");
             EventStore events(s, kKey, test::FixedClock(kNow));
             events.BuildMonthEvents(1, 2010);
             std::string out;
             // Marks for 1 to 3 January come from the three lines of the old diary file. Day 2's
             // diary text and the month's event count complete the state.
             for (int d = 1; d <= 3; ++d) out += std::to_string(marks[d].kind) + TrimSpaces(marks[d].intercourse) + ",";
             out += DecryptStored(ReadDayText(s, Date{2010, 1, 2}, "Diary"), kKey) + ",";
             return out + std::to_string(events.MonthEvents.upper());
         },
         // Each file is one transaction: the diary file may be in while the events are not.
         [=](Storage& s) { return ImportVersion1(s, kKey, oldDiaryOnly).ok; }},
    };
}

class Transactions : public ::testing::Test {
protected:
    test::TempDir root;
    fs::path oldFiles = root / "old", oldDiaryOnly = root / "olddiary";

    // Builds the old-format files once for every scenario. Texts are scrambled with the fixed key
    // written in the lambda below, and each line is ended by CRLF.
    void SetUp() override {
        fs::create_directories(oldFiles);
        fs::create_directories(oldDiaryOnly);
        const auto day = [](int d) { return std::to_string(DateToDayNumber(Date{2010, 1, d})); };
        const auto old = [](const std::string& t) { return ScrambleText(t, "613074"); };
        // Day 1 carries a scrambled time and day 2 a 450-character scrambled text; day 3 has only
        // its number. The third field differs on each line.
        std::ofstream(oldFiles / "diary.dat") << day(1) << ",\"" << old("21:00") << "\",1,\"\",\"\"\r\n"
                                              << day(2) << ",\"\",2,\"\",\"" << old(std::string(450, 'o')) << "\"\r\n"
                                              << day(3) << ",\"\",3,\"\",\"\"\r\n";
        // One event on 2 January 2010 with a scrambled name. It is missing from the diary-only
        // folder, which makes the import's "between" state.
        std::ofstream(oldFiles / "events.dat") << day(2) << ",\"Birthday\",\"" << old("Ann") << "\",0\r\n";
        // The diary-only folder is the first part: importing it gives the state of an import
        // stopped after the diary file.
        fs::copy(oldFiles / "diary.dat", oldDiaryOnly / "diary.dat");
    }

    // Runs change on a copy of the template under the seam; returns what it reported.
    bool RunUnder(const Scenario& sc, const fs::path& from, const fs::path& to, FaultyIo::Mode mode, int k, int err) {
        // The copy is made before the seam is installed, so k counts only calls made by the
        // change.
        fs::copy(from, to, fs::copy_options::recursive);
        FaultyIo io(mode, k, err);
        // The Storage is opened under the seam, so the calls made while opening the folder are
        // counted and faulted as well.
        Storage s(to);
        return sc.change(s);
    }
    // Opens with no seam, as the next process would. Opening rolls back any change left stopped.
    std::string StateOf(const Scenario& sc, const fs::path& dir) {
        Storage s(dir);
        return sc.state(s);
    }
};

TEST_F(Transactions, OldOrNewAfterAStopOrAnErrorAtEveryWriteSyncAndRename) {
    for (const Scenario& sc : Scenarios(oldFiles, oldDiaryOnly)) {
        SCOPED_TRACE(sc.name);
        // A fresh template per scenario. Its Storage closes at the end of the block, before the
        // template is read or copied.
        const fs::path tmpl = root / "template";
        fs::remove_all(tmpl);
        fs::create_directories(tmpl);
        {
            Storage s(tmpl);
            sc.setup(s, tmpl);
        }
        const std::string before = StateOf(sc, tmpl);
        // A run without faults counts the calls and gives the state after.
        const fs::path clean = root / "clean";
        fs::remove_all(clean);
        // The fault-free run must succeed. Its number of I/O calls sets how many positions get a
        // fault, from 1 through calls.
        int calls = 0;
        {
            fs::copy(tmpl, clean, fs::copy_options::recursive);
            FaultyIo counter;
            Storage s(clean);
            ASSERT_TRUE(sc.change(s));
            calls = counter.calls();
        }
        const std::string after = StateOf(sc, clean);
        // A scenario that changes nothing could not tell old from new, so it is refused.
        ASSERT_NE(before, after);
        // Without a first part, between equals before, so it adds no state that would be accepted.
        std::string between = before;
        if (sc.firstPart) {
            const fs::path part = root / "part";
            fs::remove_all(part);
            fs::copy(tmpl, part, fs::copy_options::recursive);
            {
                Storage s(part);
                ASSERT_TRUE(sc.firstPart(s));
            }
            between = StateOf(sc, part);
        }
        // With three calls or fewer, the journal write, its sync and a record write could not all
        // be tried.
        ASSERT_GT(calls, 3);

        struct Fault {
            FaultyIo::Mode mode;
            int err;
        } faults[] = {{FaultyIo::Mode::Stop, 0}, {FaultyIo::Mode::Fail, EIO}, {FaultyIo::Mode::Fail, ENOSPC}};
        for (const Fault& f : faults) {
            for (int k = 1; k <= calls; ++k) {
                const fs::path work = root / ("work" + std::to_string(k));
                fs::remove_all(work);
                const bool reported = RunUnder(sc, tmpl, work, f.mode, k, f.err);
                const std::string got = StateOf(sc, work);
                const char* seen = got == before    ? "old"
                                   : got == after   ? "new"
                                   : got == between ? "between"
                                                    : "neither old nor new";
                // A stopped process never reports anything, so any of the three whole states is
                // accepted.
                if (f.mode == FaultyIo::Mode::Stop) {
                    EXPECT_TRUE(got == before || got == between || got == after)
                        << "stopped at call " << k << ": " << seen;
                } else {
                    // After an error, a reported success must have left the new state, and a
                    // reported failure the old or the between state.
                    EXPECT_TRUE(reported ? got == after : got == before || got == between)
                        << "error " << f.err << " at call " << k << ": reported " << reported << ", state " << seen;
                }
                // No journal is left to roll back once a process has opened the folder.
                EXPECT_EQ(fs::file_size(work / kJournalFile), 0u) << k;
                // Each run uses its own folder, removed afterwards so the next copy starts clean.
                fs::remove_all(work);
            }
        }
    }
}

// The journal itself: a torn tail is ignored, a torn header means nothing was changed.
TEST_F(Transactions, TornJournalsRollBackWhatTheyHold) {
    // The base folder holds day 1 at 900 a's, the state every cut journal must bring back.
    const fs::path dir = root / "d";
    fs::create_directories(dir);
    {
        Storage s(dir);
        ASSERT_TRUE(WriteDayText(s, kDay1, "Diary", EncryptForStorage(std::string(900, 'a'), kKey)));
    }
    // The journal of a grow stopped at its first record write (after the journal's write
    // and sync), cut at every length as a crash while writing it would leave it.
    std::string journal;
    {
        // Run the grow with record writes stopped after the journal is synced (call 3:
        // journal write, journal sync, first record write).
        fs::remove_all(root / "probe");
        fs::copy(dir, root / "probe", fs::copy_options::recursive);
        // Stop at call 3 leaves the journal written and synced but no record touched. The file
        // read next is that journal.
        FaultyIo io(FaultyIo::Mode::Stop, 3);
        Storage s(root / "probe");
        WriteDayText(s, kDay1, "Diary", EncryptForStorage(std::string(1900, 'c'), kKey));
        std::ifstream in(root / "probe" / kJournalFile, std::ios::binary);
        journal.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Anything shorter than 64 bytes would not hold a header and a record, so the cuts would test
    // little.
    ASSERT_GT(journal.size(), 64u);
    // Cuts fall every 7 bytes: 0, 7, 14 and so on. The full length is tried only when it is a
    // multiple of 7.
    for (std::size_t cut = 0; cut <= journal.size(); cut += 7) {
        const fs::path work = root / ("cut" + std::to_string(cut));
        fs::copy(dir, work, fs::copy_options::recursive);
        // The cut journal goes into a copy of the base folder. Whatever part of it survives,
        // opening must leave day 1 as it was.
        std::ofstream(work / kJournalFile, std::ios::binary) << journal.substr(0, cut);
        Storage s(work);
        EXPECT_EQ(Diary(s, kDay1), std::string(900, 'a')) << cut;
        fs::remove_all(work);
    }
}

// Two processes writing at once: every event is stored once and every text exactly.
TEST_F(Transactions, TwoWritersAtOnceLoseNothing) {
    const fs::path dir = root / "shared";
    fs::create_directories(dir);
    {
        Storage s(dir);
        KeySetup(s, "", test::FixedClock(kNow));
    }
    // 60 iterations per writer, with each text length equal to i % 7 * 60 + 10. For example i = 6
    // gives 370 letters plus "6", which takes two 200-byte pieces.
    constexpr int kEach = 60;
    auto text = [](int w, int i) {
        return std::string(static_cast<std::size_t>(i % 7 * 60 + 10), static_cast<char>('a' + w)) + std::to_string(i);
    };
    // The two writers' days interleave, so their chains grow past each other.
    auto dayOf = [](int w, int i) { return DayNumberToDate(DateToDayNumber(Date{2020, 1, 1}) + 2 * i + w); };
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        // The two children run at once on the same folder. Each opens its own Storage on every
        // iteration.
        children[w] = fork();
        if (children[w] == 0) {
            int failures = 0;
            for (int i = 0; i < kEach; ++i) {
                Storage s(dir);
                EventStore events(s, kKey, test::FixedClock(kNow));
                // The event is read, appended and saved inside one transaction. The diary write
                // after Commit runs as a transaction of its own.
                WriteTransaction t(s.folder());
                EventItem item;
                // Days cycle through 1 to 28 April. The two writers add events to the same days,
                // so each save must see the other writer's records.
                item.occurrenceDay = item.firstDay = DateToDayNumber(Date{2026, 4, i % 28 + 1});
                item.kind = "04/01/26";
                item.text = "w" + std::to_string(w) + "-" + std::to_string(i);
                bool ok = events.BuildMonthEvents(4, 2026) &&
                          events.SaveEventItem(Date{2026, 4, i % 28 + 1}, events.MonthEvents.append(item)) ==
                              EventWrite::Written;
                // Commit is evaluated before ok, so it runs even when the save failed.
                ok = t.Commit() && ok;
                ok = WriteDayText(s, dayOf(w, i), "Diary", EncryptForStorage(text(w, i), kKey)) && ok;
                failures += ok ? 0 : 1;
            }
            // _exit skips atexit handlers and static destructors in the child, and the status
            // carries the failure count. At most 60 fits in an exit status.
            _exit(failures);
        }
    }
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        // Each child must exit normally with a failure count of zero.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Storage s(dir);
    EventStore events(s, kKey, test::FixedClock(kNow));
    ASSERT_TRUE(events.BuildMonthEvents(4, 2026));
    std::set<std::string> seen;
    // Only events with text count. Through the set, a lost event lowers the total below 120.
    for (const EventItem& e : events.MonthEvents.items())
        if (!e.text.empty()) seen.insert(e.text);
    EXPECT_EQ(seen.size(), 2u * kEach);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(Diary(s, dayOf(w, i)), text(w, i)) << w << " " << i;
}

// Counts the syncs of folders (not of files).
class FolderSyncs : public FileIo {
public:
    // SetIo returns the I/O object it replaces; the destructor puts that one back.
    FolderSyncs() { previous_ = SetIo(this); }
    ~FolderSyncs() override { SetIo(previous_); }
    int fsync(int fd) override {
        struct stat st {};
        // fstat tells directories from files. Only directory syncs are counted, and every call is
        // passed on to the base implementation.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ++folders;
        return FileIo::fsync(fd);
    }
    int folders = 0;

private:
    FileIo* previous_ = nullptr;
};

// The first mark makes diaryr.db in a folder whose journal is already there: the folder is
// synced before the change counts as done, so the new name survives a power cut; a
// change to files that exist needs no such sync.
TEST(NewRecordFiles, TheirNameIsSyncedBeforeTheChangeIsDone) {
    test::TempDir dir;
    {
        Storage s(dir.path());
        // Writing the diary creates the journal but not the mark file, which the asserts below
        // confirm.
        ASSERT_TRUE(WriteDayText(s, {2026, 1, 5}, "Diary", "first"));
    }
    ASSERT_TRUE(fs::exists(dir / "velmora.journal"));
    ASSERT_FALSE(fs::exists(dir / "diaryr.db"));
    // The first pass marks 3 January and makes diaryr.db, so one folder sync is expected. The
    // second marks 2 January in the file that now exists and expects none.
    for (const int expected : {1, 0}) {
        FolderSyncs io;
        Storage s(dir.path());
        MonthMarks marks;
        ASSERT_TRUE(marks.LoadMonthMarks(s, 1, 2026));
        ASSERT_TRUE(marks.SetKind(s, {2026, 1, expected + 2}, kFirstDay));
        EXPECT_EQ(io.folders, expected);
    }
}

// A replacement's temporary file outlives its writer only when the writer was killed: the
// next process removes it, but never one of a process still running, nor a name it does
// not know.
TEST(StrayTemporaries, OnlyThoseOfEndedProcessesAreRemoved) {
    test::TempDir dir;
    {
        Storage s(dir.path());
        ASSERT_TRUE(WriteDayText(s, {2026, 1, 5}, "Diary", "first"));
    }
    // The child exits at once and is reaped, so its pid names a process that has ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The name takes the form tmp<pid>-<number>, with the pid of a process that has ended.
    const std::string ended = ".Calendar.ini.tmp" + std::to_string(child) + "-42";
    // The parent of the test process is still running, so its temporary must stay.
    const std::string running = ".Calendar.ini.tmp" + std::to_string(::getppid()) + "-42";
    // Neither of the last two names has the pid-and-number form, so both count as unknown names
    // and are left alone.
    for (const std::string& name : {ended, running, std::string(".Calendar.ini.tmp42"), std::string(".notes.tmp1-")})
        dir.write(name, "half a file");
    {
        // Opening the folder and reading it is what removes the temporary of the ended process.
        Storage s(dir.path());
        EXPECT_EQ(ReadDayText(s, {2026, 1, 5}, "Diary"), "first");
    }
    EXPECT_FALSE(fs::exists(dir / ended));
    for (const char* kept : {".Calendar.ini.tmp42", ".notes.tmp1-"}) EXPECT_TRUE(fs::exists(dir / kept)) << kept;
    EXPECT_TRUE(fs::exists(dir / running));
}

// A worker thread works on a Folder of its own, which the shared one sees as another
// process: its change is noticed, and the shared Folder is never touched from two threads.
TEST(ThreadFolders, AWorkerThreadUsesAFolderOfItsOwn) {
    test::TempDir dir;
    Storage window(dir.path());
    ASSERT_TRUE(WriteDayText(window, {2026, 1, 5}, "Diary", "from the window"));
    const Folder* workers = nullptr;
    bool wrote = false;
    std::thread([&] {
        // While own is alive, Folder::Find on this path returns the worker's Folder instead of the
        // window's, as the check below shows.
        ThreadFolder own(dir.path());
        Storage worker(dir.path());
        workers = &worker.folder();
        EXPECT_EQ(Folder::Find(dir.path()).get(), workers);
        EXPECT_EQ(ReadDayText(worker, {2026, 1, 5}, "Diary"), "from the window");
        wrote = WriteDayText(worker, {2026, 1, 5}, "Diary", "from the worker");
    }).join();
    EXPECT_TRUE(wrote);
    EXPECT_NE(workers, &window.folder());
    // Once the thread ends, Find gives back the window's Folder. The window then reads the
    // worker's text, as it would after a write by another process.
    EXPECT_EQ(Folder::Find(dir.path()).get(), &window.folder());
    EXPECT_EQ(ReadDayText(window, {2026, 1, 5}, "Diary"), "from the worker");
}

}  // namespace
}  // namespace velmora
