/*
 * Tests ImportVersion1, which reads an old folder's comma-separated diary.dat and events.dat and
 * writes their marks, day texts and events into the data folder's stores. The fixture keeps two
 * temporary folders, one behind the Storage and one holding the old files. run closes the record
 * files afterwards, so the test reads complete bytes and the next import opens them again. The
 * helpers write mark records and 190-byte event records by hand, so whole files can be compared:
 * records rewritten in place, nothing added on a second import, kinds mapped and filtered, and
 * each bad line reported with its file and number.
 */
#include <gtest/gtest.h>

#include "core/crypto/Scramble.h"
#include "core/crypto/clsR.h"
#include "core/import/ImportV1.h"
#include "core/storage/DayStore.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using test::Le32;
using test::Padded;
using test::Zeros;

// The same key scrambles the expected texts and is handed to the import.
constexpr std::string_view kKey = "05032003120000";

// Texts as the old version scrambled them.
std::string Old(const std::string& text) { return ScrambleText(text, "613074"); }

// A mark record: flag byte, four-byte day number, the eight-character date text as given, the life
// text padded to 30, a four-byte kind and 32 reserved bytes; a '*' flag marks it deleted.
std::string MarkRecordBytes(DayNumber day, const std::string& mdy, const std::string& life, int kind,
                            const std::string& reserved = Zeros(32), char flag = '\0') {
    return std::string(1, flag) + Le32(day) + mdy + Padded(life, 30) + Le32(kind) + reserved;
}

// Matches the eventsr.db layout up to the frequency, which ends at byte 85; zeros fill the other
// 105 bytes, so time, count, reminder and font fields are empty.
std::string EventRecordBytes(DayNumber day, const std::string& mdy, const std::string& text, const std::string& freq) {
    return Zeros(1) + Le32(day) + mdy + Zeros(2) + Padded(EncryptString(text, kKey), 50) + Padded(freq, 20) +
           Zeros(190 - 85);
}

class ImportTest : public ::testing::Test {
protected:
    test::TempDir data, old;
    Storage storage{data.path()};

    ImportResult run(DiaryDays* days = nullptr) {
        ImportResult r = ImportVersion1(storage, kKey, old.path(), days);
        storage.CloseRecordFiles();
        return r;
    }
    std::string text(const Date& d, const char* kind) {
        std::string t = DecryptString(ReadDayText(storage, d, kind), kKey);
        storage.CloseRecordFiles();
        return t;
    }
};

TEST(ImportHelpers, OldScrambleAndKinds) {
    // Worked by hand: key digest of "613074" is 17; "Hi" -> "iH" -> 122 089 -> 12 20 89.
    EXPECT_EQ(Old("Hi"), "px\xBD");
    // Each 0xA6 byte becomes CR LF.
    EXPECT_EQ(BrokenBarsToCrLf("two\xA6lines\xA6"), "two\r\nlines\r\n");

    // Only some kinds are renamed and the match is exact, so "birthday" stays as written; the
    // holiday kinds and Tax are the ones left out of the import.
    struct Case {
        const char* kind;
        const char* mapped;
        bool imported;
    } cases[] = {{"Birthday", "Yearly", true},    {"Annual", "Yearly", true},
                 {"One Time", "Once only", true}, {"Anniversary", "Once only", true},
                 {"Holiday", "Holiday", false},   {"Holiday (Easter)", "Holiday (Easter)", false},
                 {"Tax", "Tax", false},           {"Weekly", "Weekly", true},
                 {"birthday", "birthday", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(MapOldEventKind(c.kind), c.mapped);
        EXPECT_EQ(ImportsOldEventKind(MapOldEventKind(c.kind)), c.imported) << c.kind;
    }

    // Both separators are recognised, the root keeps its "/", and a bare file name has no folder.
    EXPECT_EQ(ParentFolderText("C:\\Program Files\\Velmora\\Calendar.ini"), "C:\\Program Files\\Velmora");
    EXPECT_EQ(ParentFolderText("/home/ann/old/diary.dat"), "/home/ann/old");
    EXPECT_EQ(ParentFolderText("/events.dat"), "/");
    EXPECT_EQ(ParentFolderText("diary.dat"), "");
}

TEST_F(ImportTest, MarksReplacedInPlaceAndDayTextsTakenOver) {
    const Date a{2003, 3, 5}, b{2003, 3, 6}, c{2003, 4, 1};
    const DayNumber da = DateToDayNumber(a), db = DateToDayNumber(b), dc = DateToDayNumber(c);
    const std::string reserved(32, 'R');
    // Record 1: day a, kept in place with its other bytes. Record 2: a deleted record of
    // day b, which must not come back to life.
    data.write("diaryr.db", MarkRecordBytes(da, "03/05/03", "", 0, reserved) +
                                MarkRecordBytes(db, "03/06/03", "gone", 2, Zeros(32), '*'));
    ASSERT_TRUE(WriteDayText(storage, c, "Diary", EncryptString("already here", kKey)));
    storage.CloseRecordFiles();

    // Each diary.dat line holds a day number, the quoted life text, the mark kind, then the quoted
    // plan and diary texts, scrambled the old way. Day a's line sets record 1's life text to
    // "22:00" and its kind to 1; day c and the line for b are appended as records 3 and 4.
    old.write("diary.dat", std::to_string(da) + ",\"" + Old("22:00") + "\",1,\"" + Old("x") + "\",\"" + Old("y") +
                               "\"\r\n" + std::to_string(dc) + ",\"\",3,\"" + Old("Plan text") + "\",\"" +
                               Old("two\xA6lines") + "\"\r\n" + std::to_string(db) + ",\"\",2,\"\",\"\"\r\n");
    DiaryDays days;
    ImportResult r = run(&days);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.marks, 3);
    // Three texts are written: the diary text of a and both texts of c; the line for b has none.
    EXPECT_EQ(r.days, 3);
    EXPECT_EQ(r.events, 0);

    EXPECT_EQ(data.read("diaryr.db"), MarkRecordBytes(da, "03/05/03", "22:00", 1, reserved) +
                                          MarkRecordBytes(db, "03/06/03", "gone", 2, Zeros(32), '*') +
                                          MarkRecordBytes(dc, "04/01/03", "", 3) +
                                          MarkRecordBytes(db, "03/06/03", "", 2));
    EXPECT_EQ(text(a, "Plan"), "");  // one character: not taken over
    EXPECT_EQ(text(a, "Diary"), "y");
    EXPECT_EQ(text(c, "Diary"), "two\r\nlines");
    EXPECT_EQ(text(c, "Plan"), "Plan text");
    // Only dates that received a text reach `days`, in file order.
    EXPECT_EQ(days.days(), (std::vector<Date>{a, c}));

    // Again: the same records are rewritten, nothing is added.
    const std::string marksBefore = data.read("diaryr.db"), textsBefore = data.read("diarym.db");
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(data.read("diaryr.db"), marksBefore);
    EXPECT_EQ(data.read("diarym.db"), textsBefore);
}

// The holiday and Tax lines are skipped, the padded anniversary text is trimmed and mapped to Once
// only, and the 70-character weekly text is cut to 50; the last line repeats the trimmed one and
// adds nothing, so three events count: the matched record and two new ones.
TEST_F(ImportTest, EventsMappedFilteredAndNotDuplicated) {
    const DayNumber d1 = DateToDayNumber({2003, 5, 10}), d2 = DateToDayNumber({1999, 12, 31});
    // An event stored before, which the old file also holds: matched and rewritten in
    // place, its time (time flag -1, "09:30") kept.
    std::string existing = EventRecordBytes(d1, "05/10/03", "Mum", "Yearly");
    // Bytes 85 to 91 hold the two-byte time flag, set to -1, and the five-character time.
    existing.replace(85, 7, std::string("\xFF\xFF") + "09:30");
    data.write("eventsr.db", existing);
    const std::string longText(70, 'L');
    old.write("events.dat", std::to_string(d1) + ",\"Birthday\",\"Mum\",0\n" + std::to_string(d1) +
                                ",\"Holiday\",\"May Day\",0\n" + std::to_string(d1) + ",\"Tax\",\"short kind\",0\n" +
                                std::to_string(d2) + ",\"Anniversary\",\" Lunch, with Bob \",0\n" + std::to_string(d2) +
                                ",\"Weekly\",\"" + longText + "\",\"\"\n" + std::to_string(d2) +
                                ",\"Anniversary\",\"Lunch, with Bob\",0\n");
    ImportResult r = run();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events, 3);
    const std::string expected = existing + EventRecordBytes(d2, "12/31/99", "Lunch, with Bob", "Once only") +
                                 EventRecordBytes(d2, "12/31/99", longText, "Weekly");
    EXPECT_EQ(data.read("eventsr.db"), expected);

    // A second import finds every event, the one cut to 50 characters too.
    r = run();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(data.read("eventsr.db"), expected);
}

TEST_F(ImportTest, ABadLineStopsWithItsFileAndLine) {
    const DayNumber d = DateToDayNumber({2010, 1, 1});
    old.write("diary.dat", std::to_string(d) + ",\"\",1,\"\",\"\"\n");
    old.write("events.dat", std::to_string(d) + ",\"Birthday\",\"Ann\",0\n\n" + "abc,\"Birthday\",\"Bo\",0\n");
    ImportResult r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("events.dat, line 3"), std::string::npos) << r.error;
    EXPECT_EQ(r.marks, 1);  // the diary phase had finished
    EXPECT_EQ(r.events, 0);
    EXPECT_EQ(data.read("eventsr.db"), "");
    EXPECT_NE(ImportFailureMessage(r).find("Already written: 1 marks"), std::string::npos) << ImportFailureMessage(r);

    struct Case {
        std::string line;
        const char* reason;
    } cases[] = {
        {std::to_string(d) + ",\"\",1,\"\"", "fields"},
        {"12x,\"\",1,\"\",\"\"", "day number"},
        {std::to_string(d) + ",\"\",one,\"\",\"\"", "mark type"},
        {std::to_string(d) + ",\"\",7,\"\",\"\"", "mark type"},
        {std::to_string(d) + ",\"\",1,\"\",\"\x01\x02\"", "Diary text"},
        {std::to_string(d) + ",\"\",1,\"\",x", "quoted"},
    };
    for (const Case& c : cases) {
        test::TempDir fresh, folder;
        Storage s(fresh.path());
        folder.write("diary.dat", std::to_string(d) + ",\"\",1,\"\",\"\"\r\n" + c.line + "\r\n");
        ImportResult bad = ImportVersion1(s, kKey, folder.path());
        s.CloseRecordFiles();
        EXPECT_FALSE(bad.ok) << c.line;
        EXPECT_NE(bad.error.find("diary.dat, line 2: "), std::string::npos) << bad.error;
        EXPECT_NE(bad.error.find(c.reason), std::string::npos) << bad.error;
        // A failing file writes nothing, not even its valid first line, and the failure message
        // then has no "Already" part.
        EXPECT_EQ(fresh.read("diaryr.db"), "") << "a half-read file writes nothing";
        EXPECT_EQ(ImportFailureMessage(bad).find("Already"), std::string::npos);
    }
}

// Lines end in CR LF, LF or a lone CR, blank ones count for line numbers, and the last
// may have no end at all; a line longer than the read buffer is still one line.
TEST_F(ImportTest, EveryLineEndAndLineLength) {
    const auto day = [](int d) { return std::to_string(DateToDayNumber(Date{2011, 5, d})); };
    const std::string longDiary(3'000'000, 'w');
    old.write("diary.dat", day(1) + ",\"\",1,\"\",\"\"\r" + day(2) + ",\"\",2,\"\",\"\"\n\r\n  \r\n" + day(3) +
                               ",\"\",3,\"\",\"" + Old(longDiary) + "\"\r\n" + day(4) + ",\"\",2,\"\",\"\"");
    ImportResult r = run();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.marks, 4);
    EXPECT_EQ(text(Date{2011, 5, 3}, "Diary"), longDiary);

    old.write("diary.dat", day(1) + ",\"\",1,\"\",\"\"\r\r\n" + day(2) + ",\"\",9,\"\",\"\"\n");
    r = run();
    EXPECT_NE(r.error.find("diary.dat, line 3: "), std::string::npos) << r.error;
}

// An empty old folder gives no files found, and the error names that folder.
TEST_F(ImportTest, FolderLookup) {
    ImportResult r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.foundFiles);
    EXPECT_NE(r.error.find(old.path().string()), std::string::npos);

    // Names written in capitals by the old system are found as well.
    old.write("EVENTS.DAT", std::to_string(DateToDayNumber({2001, 2, 3})) + ",\"One Time\",\"Dentist\",0\r\n");
    r = run();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events, 1);
    EXPECT_EQ(r.marks, 0);

    // A folder that does not exist fails too.
    r = ImportVersion1(storage, kKey, old / "absent");
    EXPECT_FALSE(r.ok);
}

}  // namespace
}  // namespace velmora
