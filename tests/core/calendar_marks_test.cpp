/*
 * Checks how MonthMarks stores day marks in diaryr.db through Storage. Records are written in a
 * fixed 79-byte layout and toggles reuse a date's record. Loading skips deleted records and
 * trailing partial bytes, and any file content loads without failing. Each test builds the
 * expected records by hand with MarkBytes and compares them to the file bytes.
 */
#include <gtest/gtest.h>

#include "core/calendar/Marks.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using test::Le32;
using test::Padded;
using test::Zeros;

// Lays out one record as a flag byte, a little-endian day number, an eight-character date, the
// text padded to 30, a little-endian kind and 32 zero bytes, so 1 + 4 + 8 + 30 + 4 + 32 = 79
// bytes.
std::string MarkBytes(DayNumber day, const std::string& mdy, const std::string& text, std::int32_t kind,
                      char flag = '\0') {
    return std::string(1, flag) + Le32(day) + mdy + Padded(text, 30) + Le32(kind) + Zeros(32);
}

class MarksTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Storage storage{dir.path()};
    MonthMarks marks;
    // Closes the record files first so the read sees every byte the marks code wrote.
    std::string file() {
        storage.CloseRecordFiles();
        return dir.read("diaryr.db");
    }
};

TEST_F(MarksTest, RecordLayoutMatchesHandWrittenBytes) {
    const Date d{2026, 3, 9};
    ASSERT_TRUE(marks.LoadMonthMarks(storage, 3, 2026));
    ASSERT_TRUE(marks.SetKind(storage, d, kFirstDay));
    EXPECT_EQ(file(), MarkBytes(DateToDayNumber(d), "03/09/26", "", 1));
    // The text keeps only its first 30 characters, and the kind stays 1 from the earlier mark in
    // the same record.
    ASSERT_TRUE(marks.SetIntercourse(storage, d, "23:00 and a text longer than thirty characters"));
    EXPECT_EQ(file(), MarkBytes(DateToDayNumber(d), "03/09/26", "23:00 and a text longer than t", 1));
}

TEST_F(MarksTest, TogglesReuseTheRecord) {
    const Date d{2026, 3, 9};
    ASSERT_TRUE(marks.ToggleKind(storage, d, kFirstDay));
    ASSERT_TRUE(marks.ToggleKind(storage, d, kFirstDay));
    ASSERT_TRUE(marks.ToggleIntercourse(storage, d));
    // Two first-day toggles cancel back to kind 0, and the intercourse toggle stores "1", all in
    // the one record.
    EXPECT_EQ(file(), MarkBytes(DateToDayNumber(d), "03/09/26", "1", 0));
    ASSERT_TRUE(marks.ToggleIntercourse(storage, d));
    ASSERT_TRUE(marks.ToggleKind(storage, d, kLastDay));
    EXPECT_EQ(file(), MarkBytes(DateToDayNumber(d), "03/09/26", "", 3));
    // Another month: a new record; marking the same day again rewrites it.
    const Date other{2026, 4, 2};
    ASSERT_TRUE(marks.ToggleKind(storage, other, kMiddleDay));
    ASSERT_TRUE(marks.ToggleKind(storage, other, kLastDay));
    // Record numbers count from 1, so the April date lands in the second record.
    EXPECT_EQ(marks[2].record, 2);
    EXPECT_EQ(file().size(), 2u * 79);
}

TEST_F(MarksTest, LoadingSkipsDeletedRecordsAndShortTails) {
    const Date d{2026, 5, 20};
    // Record 1 is flagged deleted with '*', record 3 belongs to June, and the ten trailing bytes
    // do not make a whole record.
    dir.write("diaryr.db", MarkBytes(DateToDayNumber(d), "05/20/26", "x", 2, '*') +
                               MarkBytes(DateToDayNumber(Date{2026, 5, 21}), "05/21/26", "1", 1) +
                               MarkBytes(DateToDayNumber(Date{2026, 6, 1}), "06/01/26", "", 3) +
                               MarkBytes(DateToDayNumber(Date{2026, 5, 21}), "05/21/26", "", 2) + "short tail");
    ASSERT_TRUE(marks.LoadMonthMarks(storage, 5, 2026));
    EXPECT_EQ(marks[20].record, 0);
    EXPECT_EQ(marks[20].kind, 0);
    EXPECT_EQ(marks[21].record, 4);  // the later of two records of one date wins
    EXPECT_EQ(marks[21].kind, 2);
    EXPECT_EQ(marks[21].dateText, "21-May-2026");
    // A new mark goes to count + 1, over the short tail.
    ASSERT_TRUE(marks.SetKind(storage, d, kFirstDay));
    EXPECT_EQ(marks[20].record, 5);
    EXPECT_EQ(file().size(), 5u * 79);
}

TEST_F(MarksTest, GarbageFileNeverCrashes) {
    std::string garbage;
    for (int i = 0; i < 79 * 40; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xFF);
    dir.write("diaryr.db", garbage);
    for (int m = 1; m <= 12; ++m) EXPECT_TRUE(marks.LoadMonthMarks(storage, m, 2026));
}

}  // namespace
}  // namespace velmora
