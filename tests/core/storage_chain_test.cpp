/*
 * Tests the chained text store. ChainWrite splits a text into 200-byte pieces, one per
 * fixed-length record, and links them through a next field that ends at -1. ChainRead joins the
 * pieces of one key and kind back together. The fixture keeps two RecordFiles in a temporary
 * folder, with records of 241 and 223 bytes. Expected bytes are built by hand with DayRecord and
 * NoteRecord, so each test checks the exact file layout and not only what reads back.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/storage/DayStore.h"
#include "core/storage/RecordFile.h"
#include "core/storage/TextChain.h"
#include "support/Bytes.h"
#include "support/FaultyIo.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using test::DayRecord;
using test::NoteRecord;

class ChainTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Each 241-byte record holds 200 bytes of text, so a longer text is spread over several
    // records.
    RecordFile diarym{dir / "diarym.db", 241};
    RecordFile notem{dir / "notem.db", 223};

    // The RecordFile is closed first, so the bytes read or replaced are exactly those on disk; the
    // later Chain calls in each test still work on the same object.
    std::string fileBytes(RecordFile& f) {
        f.close();
        return dir.read(f.path().filename().string());
    }
    void put(RecordFile& f, const std::string& bytes) {
        f.close();
        dir.write(f.path().filename().string(), bytes);
    }
};

TEST_F(ChainTest, DayRecordLayoutMatchesHandWrittenBytes) {
    // Key 239 with a 5-byte text fits one record, so the file must be that one record, ending with
    // next -1. The read spelled "diary " shows that kinds match whatever their case and trailing
    // blanks.
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 239, "Diary", "hello"));
    EXPECT_EQ(fileBytes(diarym), DayRecord(239, "Diary", "hello", -1));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 239, "diary "), "hello");
}

// Storing many texts in one pass leaves the bytes that storing them one by one leaves:
// chains that grow, shrink, empty or start, kind words in any case, one text twice.
TEST_F(ChainTest, ManyAtOnceGiveTheBytesOfOneAfterAnother) {
    // In pieces, a is 3 long, b is 1 and c is 4. Against the seeds below, key 7 Diary grows from 3
    // to 4, key 8 Plan shrinks from 4 to 1, key 9 empties, and keys 40 and 41 start new chains.
    const std::string a(450, 'a'), b(90, 'b'), c(700, 'c');
    const std::vector<ChainText> texts = {
        {7, "Diary", c}, {8, "Plan", b}, {9, "Diary", ""}, {40, "Diary", a},
        {8, "PLAN ", a}, {7, "plan", b}, {41, "Diary", b}, {7, "Diary", b},
    };
    for (RecordFile* file : {&diarym, &notem}) {
        const ChainLayout& layout = file == &diarym ? DiarymLayout() : NotemLayout();
        SCOPED_TRACE(file->path().filename().string());
        for (auto [key, kind, text] : {std::tuple{7, "Diary", a}, std::tuple{8, "Plan", c}, std::tuple{9, "Diary", b},
                                       std::tuple{7, "Plan", a}, std::tuple{8, "Diary", b}})
            ASSERT_TRUE(ChainWrite(*file, layout, key, kind, text));
        std::string seeded = fileBytes(*file);
        // The fourth record is the first piece written for key 8 Plan, because key 7's 450 bytes
        // took the first three. Both passes must therefore handle that chain with its head
        // deleted.
        seeded[static_cast<std::size_t>(layout.recordLength) * 3] = '*';  // a deleted piece stays out

        // Both passes start from the same seeded bytes, so any difference in the final file comes
        // from ChainWriteMany alone.
        put(*file, seeded);
        for (const ChainText& t : texts) ASSERT_TRUE(ChainWrite(*file, layout, t.key, t.kind, t.text));
        const std::string oneByOne = fileBytes(*file);

        put(*file, seeded);
        ASSERT_TRUE(ChainWriteMany(*file, layout, texts));
        EXPECT_EQ(fileBytes(*file), oneByOne);
        // For a key written twice, the later write wins. Key 7 Diary went from c to b, and key 8
        // Plan went from b to a under the spelling "PLAN ".
        EXPECT_EQ(ChainRead(*file, layout, 7, "Diary"), b);
        EXPECT_EQ(ChainRead(*file, layout, 8, "Plan"), a);
    }
}

TEST_F(ChainTest, PieceBoundaries) {
    const std::string t200(200, 'a'), t201 = t200 + "b";
    // 200 bytes fill one piece exactly.
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 5, "Plan", t200));
    EXPECT_EQ(fileBytes(diarym), DayRecord(5, "Plan", t200, -1));
    // One byte more makes the head link to record 2, counting from 1, which holds the single byte
    // "b".
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 5, "Plan", t201));
    EXPECT_EQ(fileBytes(diarym), DayRecord(5, "Plan", t200, 2) + DayRecord(5, "Plan", "b", -1));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 5, "PLAN"), t201);
}

TEST_F(ChainTest, ShorterTextReusesHeadAndBlanksLeftovers) {
    const std::string other = DayRecord(9, "Diary", "other day", -1);
    put(diarym, DayRecord(1, "Diary", std::string(200, 'x'), 3) + other +
                    DayRecord(1, "Diary", std::string(200, 'y'), 4) + DayRecord(1, "Diary", "z", -1));
    // Key 1's chain runs over records 1, 3 and 4, with another day's record between them. "short"
    // fits the head, which now ends the chain with -1. Records 3 and 4 are blanked but keep their
    // next values, 4 and -1.
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 1, "Diary", "short"));
    EXPECT_EQ(fileBytes(diarym), DayRecord(1, "Diary", "short", -1) + other + DayRecord(1, "Diary", "", 4) +
                                     DayRecord(1, "Diary", "", -1));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 1, "Diary"), "short");
    // A longer text reuses the blanked records in file order, then appends.
    const std::string longer = std::string(200, 'p') + std::string(200, 'q') + std::string(200, 'r') + "s";
    // 601 bytes need four pieces. The head and blanked records 3 and 4 are reused, and record 5 is
    // appended for the last byte, so the links run 1, 3, 4, 5.
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 1, "Diary", longer));
    EXPECT_EQ(fileBytes(diarym), DayRecord(1, "Diary", std::string(200, 'p'), 3) + other +
                                     DayRecord(1, "Diary", std::string(200, 'q'), 4) +
                                     DayRecord(1, "Diary", std::string(200, 'r'), 5) + DayRecord(1, "Diary", "s", -1));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 1, "Diary"), longer);
}

TEST_F(ChainTest, EmptyTextLeavesBlankRecords) {
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 2, "Diary", std::string(250, 'd')));
    // An empty text, unlike "short" above, leaves the head's link to record 2. Both records are
    // only blanked, and the read follows them to "".
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 2, "Diary", ""));
    EXPECT_EQ(fileBytes(diarym), DayRecord(2, "Diary", "", 2) + DayRecord(2, "Diary", "", -1));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 2, "Diary"), "");
}

TEST_F(ChainTest, DamagedLinksScanForwardAndNeverLoop) {
    struct Case {
        const char* name;
        std::int32_t headNext;
    } cases[] = {{"backwards", 1}, {"beyond the end", 99}, {"zero", 0}, {"self", 1}};
    for (const auto& c : cases) {
        put(diarym, DayRecord(7, "Diary", "AAA", c.headNext) + DayRecord(8, "Diary", "other", -1) +
                        DayRecord(7, "Diary", "BBB", 1) + DayRecord(7, "Diary", "CCC", -1));
        // Scanning forward for key 7 Diary skips the key-8 record and stops at CCC's -1, so every
        // case reads each piece once. Pieces before the last are padded with blanks to 200 bytes.
        EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 7, "Diary"),
                  std::string("AAA") + std::string(197, ' ') + "BBB" + std::string(197, ' ') + "CCC")
            << c.name;
    }
}

TEST_F(ChainTest, DeletedRecordsAreNeitherReadNorReused) {
    // The record is flagged deleted, so the read finds no chain. The write then appends a second
    // record instead of overwriting this one.
    const std::string deleted = DayRecord(3, "Diary", "gone", -1, '*');
    put(diarym, deleted);
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 3, "Diary"), "");
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 3, "Diary", "new"));
    EXPECT_EQ(fileBytes(diarym), deleted + DayRecord(3, "Diary", "new", -1));
}

TEST_F(ChainTest, ShortTailIsIgnoredAndOverwrittenByAppend) {
    // 100 bytes are less than one record, so count() sees only record 1. The append lands at
    // offset 241 and replaces the stray tail.
    put(diarym, DayRecord(1, "Diary", "one", -1) + std::string(100, 'T'));
    EXPECT_EQ(diarym.count(), 1);
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 2, "Diary", "two"));
    EXPECT_EQ(fileBytes(diarym), DayRecord(1, "Diary", "one", -1) + DayRecord(2, "Diary", "two", -1));
}

// Trailing 0x20 bytes of a stored string cannot be told from the padding: every reader
// trims them (writers pad the plain text so that no scrambled text ends in one). The
// reserved bytes carry nothing and are never read, whatever an older writer left there.
TEST_F(ChainTest, TrailingBlanksAreTrimmedAndTheReservedBytesAreNeverRead) {
    // The two trailing blanks are dropped on writing, so the record equals one written with
    // "scrambled".
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 4, "Diary", "scrambled  "));
    EXPECT_EQ(fileBytes(diarym), DayRecord(4, "Diary", "scrambled", -1));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 4, "Diary"), "scrambled");
    std::string stale = DayRecord(4, "Diary", "Ab", -1);
    // These four bytes lie before the text field, which starts at offset 37 as the replace below
    // shows. The read must not use them.
    stale.replace(33, 4, std::string("\x03\x00\x5a\x11", 4));  // an exact-length note of an older version
    put(diarym, stale);
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 4, "Diary"), "Ab");
    // An emptied head keeps its other bytes, as a rewritten record does; a written piece is made fresh.
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 4, "Diary", ""));
    // Emptying a one-piece chain blanks only text bytes 37 to 236 and keeps the stale reserved
    // bytes. The non-empty write below gives a plain DayRecord again.
    std::string emptied = stale;
    emptied.replace(37, 200, std::string(200, ' '));
    EXPECT_EQ(fileBytes(diarym), emptied);
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 4, "Diary", "new"));
    EXPECT_EQ(fileBytes(diarym), DayRecord(4, "Diary", "new", -1));
}

TEST_F(ChainTest, TrailingSpacesAcrossPieces) {
    // This is 204 bytes, but the last five are blanks, so only the 199 k's read back.
    const std::string text = std::string(199, 'k') + std::string(5, ' ');
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 4, "Plan", text));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 4, "Plan"), std::string(199, 'k'));
    // Shrinking to one byte must not bring back any leftover blanks.
    ASSERT_TRUE(ChainWrite(diarym, DiarymLayout(), 4, "Plan", "x"));
    EXPECT_EQ(ChainRead(diarym, DiarymLayout(), 4, "Plan"), "x");
}

TEST_F(ChainTest, NotebookParticulars) {
    const std::string book1A = NoteRecord(1, "A", "first book", -1);
    put(notem, NoteRecord(2, "A", std::string(200, 'a'), 3) + book1A + NoteRecord(2, "A", std::string(200, 'b'), 4) +
                   NoteRecord(2, "A", "c", -1));
    // Shortening: leftovers get blank text and next 0; notebook 1 is untouched.
    ASSERT_TRUE(ChainWrite(notem, NotemLayout(), 2, "a", "x"));
    // In notem a shortened chain's leftovers get next 0, whereas diarym keeps their links. The
    // head also takes the kind as spelled in the call, "a".
    EXPECT_EQ(fileBytes(notem),
              NoteRecord(2, "a", "x", -1) + book1A + NoteRecord(2, "A", "", 0) + NoteRecord(2, "A", "", 0));
    // " A " still finds the chain written as "a", and notebook 1's record between the pieces is
    // untouched.
    EXPECT_EQ(ChainRead(notem, NotemLayout(), 2, " A "), "x");
    EXPECT_EQ(ChainRead(notem, NotemLayout(), 1, "A"), "first book");
    // The reserved bytes of a rewritten record keep what they had.
    std::string withReserved = NoteRecord(3, "Capt", "old", -1);
    // Bytes 15 to 18 of a notem record are reserved. Unlike a diarym piece written with text, this
    // rewrite keeps them.
    withReserved.replace(15, 4, "RSVD");
    put(notem, withReserved);
    ASSERT_TRUE(ChainWrite(notem, NotemLayout(), 3, "Capt", "n"));
    std::string expected = NoteRecord(3, "Capt", "n", -1);
    expected.replace(15, 4, "RSVD");
    EXPECT_EQ(fileBytes(notem), expected);
    // A key that does not fit its field is refused.
    EXPECT_FALSE(ChainWrite(notem, NotemLayout(), 3, "ABCDEFGHIJK", "x"));
}

TEST_F(ChainTest, UnopenableFileReadsEmptyAndWriteFails) {
    // The parent folders do not exist, so the file cannot be opened. Reading gives "" and writing
    // gives false.
    RecordFile missing{dir / "no" / "such" / "diarym.db", 241};
    EXPECT_EQ(ChainRead(missing, DiarymLayout(), 1, "Diary"), "");
    EXPECT_FALSE(ChainWrite(missing, DiarymLayout(), 1, "Diary", "x"));
}

TEST_F(ChainTest, FullDiskIsReportedWithItsReason) {
    // FaultyIo makes the write fail with ENOSPC. error() must then carry the system's message for
    // that errno.
    test::FaultyIo io(test::FaultyIo::Mode::Fail, 1, ENOSPC);
    EXPECT_FALSE(ChainWrite(diarym, DiarymLayout(), 1, "Diary", "text"));
    EXPECT_NE(diarym.error().find("No space left on device"), std::string::npos) << diarym.error();
}

TEST(DayStore, DiaryDaysFollowExactKinds) {
    test::TempDir dir;
    Storage storage(dir.path());
    DiaryDays days;
    const Date d1{2020, 5, 1}, d2{2020, 5, 2}, d3{2020, 5, 3};
    // Passing &days makes each write update the list of diary days as it goes.
    ASSERT_TRUE(WriteDayText(storage, d1, "Diary", "x", &days));
    ASSERT_TRUE(WriteDayText(storage, d2, "plan", "y", &days));  // other case: stored, not listed
    ASSERT_TRUE(WriteDayText(storage, d3, "Plan", "", &days));   // empty: listed all the same
    ASSERT_TRUE(WriteDayText(storage, d1, "Plan", "z", &days));
    // d1 is listed once although it was written twice, and d2 is missing because its kind is
    // "plan".
    EXPECT_EQ(days.days(), (std::vector<Date>{d1, d3}));
    EXPECT_EQ(ReadDayText(storage, d2, "PLAN"), "y");
    // The next start lists only days that have a record: the empty plan wrote none.
    DiaryDays loaded;
    loaded.LoadDiaryDays(storage);
    EXPECT_EQ(loaded.days(), (std::vector<Date>{d1}));
    // FindDiaryDay gives the day's position in days(), or -1 for an unlisted day.
    EXPECT_EQ(loaded.FindDiaryDay(d1), 0);
    EXPECT_EQ(loaded.FindDiaryDay(d2), -1);
    // February 30 is not a date, so the write is refused.
    EXPECT_FALSE(WriteDayText(storage, Date{2020, 2, 30}, "Diary", "x", &days));
}

}  // namespace
}  // namespace velmora
