/*
 * Tests the plain-text exports of the diary and of the notebooks. The tests cover English long
 * dates, one record or one page trimmed and given CRLF line ends, and whole-notebook and
 * whole-diary layouts in which each entry ends with a blank line and a line of 60 hyphens. Texts
 * stored encrypted through Storage are then exported into files that replace any old contents, and
 * a failed save reports the file name.
 */
#include <gtest/gtest.h>

#include "core/crypto/clsR.h"
#include "core/diary/TextExport.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

// The same key encrypts the texts written in this file and decrypts them on export, so the two
// must match.
constexpr std::string_view kKey = "05032003120000";
const std::string kHyphens(60, '-');

TEST(TextExport, EnglishLongDate) {
    EXPECT_EQ(EnglishLongDate({2003, 3, 5}), "Wednesday, March 5, 2003");
    EXPECT_EQ(EnglishLongDate({2024, 12, 29}), "Sunday, December 29, 2024");
}

TEST(TextExport, OneRecordAndOnePage) {
    // The whole text is trimmed at both ends, and each line, whether it ended in LF or CRLF, ends
    // in CRLF after the heading line.
    EXPECT_EQ(DiaryOneRecordText({2003, 3, 5}, "  first line\nsecond\r\nthird  "),
              "Wednesday, March 5, 2003\r\nfirst line\r\nsecond\r\nthird\r\n");
    // A date formatter passed in replaces the English heading.
    EXPECT_EQ(DiaryOneRecordText({2003, 3, 5}, "x", [](const Date&) { return std::string("5 mars 2003"); }),
              "5 mars 2003\r\nx\r\n");
    // A text of blanks has nothing to export and gives nullopt, not a heading alone.
    EXPECT_EQ(DiaryOneRecordText({2003, 3, 5}, "   "), std::nullopt);
    EXPECT_EQ(NoteOnePageText("K", " Kate 555-0101 "), "K\r\nKate 555-0101\r\n");
    EXPECT_EQ(NoteOnePageText("K", ""), std::nullopt);
}

TEST(TextExport, AllPagesOfANotebook) {
    // With every page empty, the export is a single CRLF.
    EXPECT_EQ(NoteAllPagesText([](int) { return std::string(); }), "\r\n");
    // Letters 0 to 25 stand for A to Z. Each page with text gives its letter line, its text, a
    // blank line and the hyphen line; page 2 (C) is blank and left out.
    auto pages = [](int letter) {
        if (letter == 0) return std::string("Anna\nBob");
        if (letter == 2) return std::string("   ");  // blank pages are left out
        if (letter == 25) return std::string("Zoe");
        return std::string();
    };
    EXPECT_EQ(NoteAllPagesText(pages),
              "\r\nA\r\nAnna\r\nBob\r\n\r\n" + kHyphens + "\r\nZ\r\nZoe\r\n\r\n" + kHyphens + "\r\n");
}

TEST(TextExport, AllDiaryRecordsInCalendarOrder) {
    // The days are given out of order, and the export sorts them by date. A blank diary and an
    // empty plan are left out, and the "Diary:" and "Plan:" headings appear only for parts that
    // hold text.
    std::vector<DiaryDayTexts> days = {
        {{2024, 2, 1}, "second day", ""},
        {{2023, 12, 31}, "new year's eve", "party\nat 8"},
        {{2024, 1, 15}, " ", ""},  // emptied: left out
        {{2024, 1, 20}, "", "only a plan"},
    };
    EXPECT_EQ(DiaryAllRecordsText(days),
              "\r\nSunday, December 31, 2023\r\nDiary:\r\nnew year's eve\r\nPlan:\r\nparty\r\nat 8\r\n\r\n" + kHyphens +
                  "\r\nSaturday, January 20, 2024\r\nPlan:\r\nonly a plan\r\n\r\n" + kHyphens +
                  "\r\nThursday, February 1, 2024\r\nDiary:\r\nsecond day\r\n\r\n" + kHyphens + "\r\n");
    EXPECT_EQ(DiaryAllRecordsText({}), "\r\n");
}

TEST(TextExport, StoredTextsAreExportedAndFilesReplaced) {
    test::TempDir dir;
    Storage storage(dir.path());
    DiaryDays days;
    // The texts are stored already encrypted with kKey, and days collects each day written so the
    // export can list them.
    ASSERT_TRUE(WriteDayText(storage, {2024, 5, 2}, "Diary", EncryptString("later", kKey), &days));
    ASSERT_TRUE(WriteDayText(storage, {2024, 5, 1}, "Plan", EncryptString("earlier", kKey), &days));
    ASSERT_TRUE(WriteDayText(storage, {2024, 5, 1}, "Diary", EncryptString(std::string(300, 'd'), kKey), &days));
    ASSERT_TRUE(LeaveNotePage(storage, kKey, 7, "B", "bee", true).ok);

    // The old file is longer than the new text, so an exact match below proves it is replaced
    // whole, with no old tail left.
    dir.write("out.txt", "old contents that are longer than the new ones ................................");
    // An empty message means success.
    ASSERT_EQ(ExportDiary(storage, kKey, days.days(), dir / "out.txt"), "");
    // May 1 lists its Diary before its Plan even though the Plan was written first.
    EXPECT_EQ(dir.read("out.txt"), "\r\nWednesday, May 1, 2024\r\nDiary:\r\n" + std::string(300, 'd') +
                                       "\r\nPlan:\r\nearlier\r\n\r\n" + kHyphens +
                                       "\r\nThursday, May 2, 2024\r\nDiary:\r\nlater\r\n\r\n" + kHyphens + "\r\n");

    ASSERT_EQ(ExportNotebook(storage, kKey, 7, dir / "book.txt"), "");
    EXPECT_EQ(dir.read("book.txt"), "\r\nB\r\nbee\r\n\r\n" + kHyphens + "\r\n");
    // Notebook 8 has no pages, so exporting it gives the bare CRLF.
    ASSERT_EQ(ExportNotebook(storage, kKey, 8, dir / "book.txt"), "");
    EXPECT_EQ(dir.read("book.txt"), "\r\n");
}

TEST(TextExport, AFailedSaveIsReportedWithTheFileName) {
    test::TempDir dir;
    // A target in a folder that does not exist fails with a message naming the file.
    std::string message = SaveTextFile(dir / "missing" / "out.txt", "x");
    EXPECT_NE(message, "");
    EXPECT_NE(message.find("out.txt"), std::string::npos) << message;
    EXPECT_NE(SaveTextFile({}, "x"), "");
}

}  // namespace
}  // namespace velmora
