#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/album/Album.h"
#include "core/storage/DayStore.h"
#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/Journal.h"
#include "core/storage/PreparedIndex.h"
#include "core/storage/Storage.h"
#include "core/storage/TextChain.h"
#include "support/Bytes.h"
#include "support/DiarymIo.h"
#include "support/FaultyIo.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using test::DayRecord;
using test::DiarymIo;

constexpr std::int64_t kLen = kDiarymLength;

std::string Pieces(std::initializer_list<std::string> pieces) {
    std::string all;
    for (const std::string& p : pieces) {
        if (!all.empty()) all.resize((all.size() + 199) / 200 * 200, ' ');
        all += p;
    }
    return all;
}

// Reads through one Storage, whose index is kept between calls, must give what a forward
// scan of the file gives, before and after the index has followed a write.
TEST(ChainIndex, ReadsFollowTheForwardScanOfTrickyFiles) {
    struct Case {
        const char* name;
        std::string file;
        const char* kind;
        int start;
        std::string text;
    } cases[] = {
        {"chain in order",
         DayRecord(7, "Diary", "AAA", 3) + DayRecord(8, "Diary", "other", -1) + DayRecord(7, "Diary", "BBB", -1),
         "Diary", 0, Pieces({"AAA", "BBB"})},
        {"next points back",
         DayRecord(7, "Diary", "AAA", 1) + DayRecord(8, "Diary", "x", -1) + DayRecord(7, "Diary", "BBB", 1) +
             DayRecord(7, "Diary", "CCC", -1),
         "Diary", 0, Pieces({"AAA", "BBB", "CCC"})},
        {"next past the end", DayRecord(7, "Diary", "AAA", 99) + DayRecord(7, "Diary", "BBB", -1), "Diary", 0,
         Pieces({"AAA", "BBB"})},
        {"next to another day's record",
         DayRecord(7, "Diary", "AAA", 2) + DayRecord(8, "Diary", "x", -1) + DayRecord(7, "Diary", "BBB", -1), "Diary",
         0, Pieces({"AAA", "BBB"})},
        {"next jumps over a piece",
         DayRecord(7, "Diary", "AAA", 3) + DayRecord(7, "Diary", "XXX", -1) + DayRecord(7, "Diary", "CCC", -1), "Diary",
         0, Pieces({"AAA", "CCC"})},
        {"deleted piece",
         DayRecord(7, "Diary", "AAA", 2) + DayRecord(7, "Diary", "XXX", 3, '*') + DayRecord(7, "Diary", "BBB", -1),
         "Diary", 0, Pieces({"AAA", "BBB"})},
        {"kind in other case", DayRecord(7, " dIARY", "AAA", -1) + DayRecord(7, "Plan", "P", -1), "diary ", 0, "AAA"},
        {"blank leftovers after the end",
         DayRecord(7, "Diary", "AAA", -1) + DayRecord(7, "Diary", "", 3) + DayRecord(7, "Diary", "", -1), "Diary", 0,
         "AAA"},
        {"from a given record", DayRecord(7, "Diary", "AAA", -1) + DayRecord(7, "Diary", "BBB", -1), "Diary", 2, "BBB"},
        {"start past the end", DayRecord(7, "Diary", "AAA", -1), "Diary", 5, ""},
        {"none", DayRecord(8, "Diary", "AAA", -1), "Diary", 0, ""},
        {"short tail", DayRecord(7, "Diary", "AAA", 2) + std::string(100, 'T'), "Diary", 0, "AAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        dir.write("diarym.db", c.file);
        Storage storage(dir.path());
        RecordFile& file = *storage.diarym();
        EXPECT_EQ(ChainRead(file, DiarymLayout(), 7, c.kind, c.start), c.text);
        ASSERT_TRUE(ChainWrite(file, DiarymLayout(), 9, "Diary", "appended"));
        EXPECT_EQ(ChainRead(file, DiarymLayout(), 7, c.kind, c.start), c.text);
    }
}

// A write by another handle of the folder in this process, by another program, or one
// rolled back: the next read sees the file as it is.
TEST(ChainIndex, ChangesNotMadeThroughTheIndexAreSeen) {
    test::TempDir dir;
    Storage mine(dir.path());
    const Date day{2024, 5, 1};
    ASSERT_TRUE(WriteDayText(mine, day, "Diary", "one"));
    EXPECT_EQ(ReadDayText(mine, day, "Diary"), "one");

    {
        Storage other(dir.path());
        ASSERT_TRUE(WriteDayText(other, day, "Diary", std::string(300, 'b')));
    }
    EXPECT_EQ(ReadDayText(mine, day, "Diary"), std::string(300, 'b'));

    dir.write("diarym.db", DayRecord(DateToDayNumber(day), "Diary", "three", -1));
    EXPECT_EQ(ReadDayText(mine, day, "Diary"), "three");

    {
        WriteTransaction transaction(mine.folder());
        ASSERT_TRUE(WriteDayText(mine, day, "Diary", std::string(450, 'c')));
        EXPECT_EQ(ReadDayText(mine, day, "Diary"), std::string(450, 'c'));
    }  // rolled back
    EXPECT_EQ(ReadDayText(mine, day, "Diary"), "three");
    ASSERT_TRUE(WriteDayText(mine, Date{2024, 5, 2}, "Plan", "p"));
    mine.CloseRecordFiles();
    EXPECT_EQ(dir.read("diarym.db"), DayRecord(DateToDayNumber(day), "Diary", "three", -1) +
                                         DayRecord(DateToDayNumber(Date{2024, 5, 2}), "Plan", "p", -1));
}

// The diary days and the album's list come from the index too, and follow this process's
// writes: only the exact kind words count, a blank comment is not listed.
TEST(ChainIndex, ListedDaysFollowWrites) {
    test::TempDir dir;
    Storage storage(dir.path());
    const Date d1{2020, 1, 1}, d2{2020, 1, 2}, d3{2020, 1, 3};
    DiaryDays days;
    days.LoadDiaryDays(storage);  // builds the index on the empty folder
    ASSERT_TRUE(WriteDayText(storage, d2, "Plan", "p"));
    ASSERT_TRUE(WriteDayText(storage, d3, "diary", "not listed: other case"));
    ASSERT_TRUE(WriteDayText(storage, d1, "Diary", std::string(300, 'x')));
    ASSERT_TRUE(WriteImageComment(storage, d3, "hello"));
    days.LoadDiaryDays(storage);
    EXPECT_EQ(days.days(), (std::vector<Date>{d2, d1}));
    std::vector<ImageListEntry> album = FillImageList(storage);
    ASSERT_EQ(album.size(), 1u);
    EXPECT_EQ(album[0].date, d3);

    ASSERT_TRUE(WriteImageComment(storage, d3, ""));
    EXPECT_TRUE(FillImageList(storage).empty());
    ASSERT_TRUE(WriteDayText(storage, d1, "Diary", ""));  // its records stay, blank
    days.LoadDiaryDays(storage);
    EXPECT_EQ(days.days(), (std::vector<Date>{d2, d1}));
}

// Once the index is built, a read or a save touches the records of its own day only, and
// a leftover blanked once is not written again.
TEST(ChainIndex, ReadsAndSavesTouchOnlyTheirRecords) {
    test::TempDir dir;
    std::string others;
    for (int k = 0; k < 20; ++k) others += DayRecord(100 + k, "Diary", "other", -1);
    dir.write("diarym.db", others + DayRecord(7, "Diary", "AAA", 22) + DayRecord(7, "Diary", "BBB", 23) +
                               DayRecord(7, "Diary", "CCC", -1));
    Storage storage(dir.path());
    RecordFile& file = *storage.diarym();
    EXPECT_EQ(ChainRead(file, DiarymLayout(), 100, "Diary"), "other");  // builds the index

    DiarymIo io;
    EXPECT_EQ(ChainRead(file, DiarymLayout(), 7, "Diary"), Pieces({"AAA", "BBB", "CCC"}));
    using Runs = std::vector<std::pair<std::int64_t, std::size_t>>;
    EXPECT_EQ(io.reads, (Runs{{20 * kLen, 3 * kLen}}));
    EXPECT_TRUE(io.writes.empty());

    io.reads.clear();
    ASSERT_TRUE(ChainWrite(file, DiarymLayout(), 7, "Diary", "short"));
    // The new head and the two blanked leftovers stand together: one write at the commit.
    EXPECT_EQ(io.writes, (Runs{{20 * kLen, 3 * kLen}}));
    for (const auto& [offset, len] : io.reads) EXPECT_GE(offset, 20 * kLen) << len;

    io.reads.clear();
    io.writes.clear();
    ASSERT_TRUE(ChainWrite(file, DiarymLayout(), 7, "Diary", "short again"));
    EXPECT_EQ(io.writes, (Runs{{20 * kLen, kLen}}));
    for (const auto& [offset, len] : io.reads) EXPECT_EQ(offset, 20 * kLen) << len;

    storage.CloseRecordFiles();
    EXPECT_EQ(dir.read("diarym.db"), others + DayRecord(7, "Diary", "short again", -1) + DayRecord(7, "Diary", "", 23) +
                                         DayRecord(7, "Diary", "", -1));
}

// Built on another thread as the window starts, the index serves the window's first reads
// only while diarym.db is the file that thread read.
PreparedIndex BuildElsewhere(const std::filesystem::path& dir) {
    PreparedIndex prepared;
    std::thread([&] { prepared = PreparedIndex::Build(dir); }).join();
    return prepared;
}

TEST(PreparedIndex, ServesTheFirstReadsOfAnUnchangedFolder) {
    test::TempDir dir;
    std::string others;
    for (int k = 0; k < 20; ++k) others += DayRecord(100 + k, "Diary", "other", -1);
    dir.write("diarym.db", others + DayRecord(7, "Diary", "seven", -1));
    PreparedIndex prepared = BuildElsewhere(dir.path());
    ASSERT_FALSE(prepared.empty());
    Storage mine(dir.path());
    ASSERT_TRUE(prepared.AdoptInto(mine));
    const DiarymIo io;
    EXPECT_EQ(ChainRead(*mine.diarym(), DiarymLayout(), 7, "Diary"), "seven");
    EXPECT_EQ(io.bytesRead(), static_cast<std::size_t>(kLen));
}

TEST(PreparedIndex, IsRefusedWhenTheFolderChangedOrHoldsAStoppedChange) {
    test::TempDir dir;
    const Date day{2024, 5, 1};
    dir.write("diarym.db", DayRecord(DateToDayNumber(day), "Diary", "one", -1));

    // A commit by another writer after the build.
    PreparedIndex prepared = BuildElsewhere(dir.path());
    {
        const ThreadFolder apart(dir.path());
        Storage other(dir.path());
        ASSERT_TRUE(WriteDayText(other, day, "Diary", std::string(300, 'b')));
    }
    Storage mine(dir.path());
    EXPECT_FALSE(prepared.AdoptInto(mine));
    EXPECT_EQ(ReadDayText(mine, day, "Diary"), std::string(300, 'b'));

    // A file replaced by a program that knows nothing of the folder's counter.
    prepared = BuildElsewhere(dir.path());
    dir.write("diarym.db", DayRecord(DateToDayNumber(day), "Diary", "three", -1) +
                               DayRecord(DateToDayNumber(day) + 1, "Diary", "four", -1));
    EXPECT_FALSE(prepared.AdoptInto(mine));
    EXPECT_EQ(ReadDayText(mine, day, "Diary"), "three");

    // A change cut off by a stopped program: the helper leaves it for the window to undo
    // and tell.
    test::TempDir stopped;
    {
        test::FaultyIo io(test::FaultyIo::Mode::Stop, 3);
        Storage s(dir.path());
        WriteDayText(s, day, "Diary", std::string(900, 'c'));
    }
    std::filesystem::copy(dir.path(), stopped.path(), std::filesystem::copy_options::recursive |
                                                          std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(Journal::IsHot(stopped.path()));
    EXPECT_TRUE(BuildElsewhere(stopped.path()).empty());
    EXPECT_TRUE(Journal::IsHot(stopped.path()));
    Storage window(stopped.path());
    EXPECT_EQ(ReadDayText(window, day, "Diary"), "three");
    EXPECT_NE(window.folder().recoveredJournal().kind, Journal::State::Absent);
}

}  // namespace
}  // namespace velmora
