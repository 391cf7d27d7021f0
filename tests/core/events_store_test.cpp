// The event lists built from eventsr.db and the writes of single events.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/events/Events.h"
#include "events_support.h"

namespace velmora {
namespace {

using test::Day;
using test::EventBytes;
using test::EventsFixture;

// Builds the bytes of one live weekly record starting on `first`, with its date text in
// month/day/year form and a scrambled description; the other fields keep their defaults, so the
// record is unlimited and has no reminder, and a month build shows it on each matching weekday
// from `first` on.
EventBytes Weekly(Date first, const std::string& cipher = test::kPlaintextCipher) {
    EventBytes rec;
    rec.first = DateToDayNumber(first);
    rec.dateText = FormatMdy(first);
    rec.description = cipher;
    rec.frequency = "Weekly";
    return rec;
}

// Builds an unsaved item shown and first set on `date` with a single-day frequency; its record
// stays at the default, which the tests below read as 0 for an item not yet stored.
EventItem NewItem(const Date& date, const std::string& text) {
    EventItem item;
    item.occurrenceDay = item.firstDay = DateToDayNumber(date);
    item.kind = FormatMdy(date);
    item.text = text;
    item.frequency = "Once only";
    return item;
}

// The fixture's folder holds no eventsr.db, yet both builds succeed; upper() is 0 because list
// items start at index 1.
TEST(EventStore, MissingOrEmptyFileGivesEmptyLists) {
    EventsFixture f;
    EXPECT_TRUE(f.events.BuildMonthEvents(3, 2025));
    EXPECT_TRUE(f.events.BuildTodayEvents());
    EXPECT_EQ(f.events.MonthEvents.upper(), 0);
    EXPECT_EQ(f.events.TodayEvents.upper(), 0);
    EXPECT_EQ(f.events.EventRecordCount(), 0);
}

// Record 1 fills March with five Mondays, 3 to 31, and the failed April build must leave that list
// in place while the count reads 0.
TEST(EventStore, UnreadableFileLeavesListsAndWritesFail) {
    EventsFixture f;
    f.putRecords(Weekly({2025, 3, 3}).str());
    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 5);
    // The handle is closed first so the next access opens the path again, which is now a
    // directory.
    f.storage.CloseRecordFiles();
    std::filesystem::remove(f.dir / "eventsr.db");
    std::filesystem::create_directory(f.dir / "eventsr.db");

    EXPECT_FALSE(f.events.BuildMonthEvents(4, 2025));
    EXPECT_EQ(f.events.MonthEvents.upper(), 5);
    EXPECT_EQ(f.events.EventRecordCount(), 0);
    // Item 2 gets real text so the save is not skipped as empty; Failed rather than Skipped shows
    // the error comes from the file.
    f.events.MonthEvents[2].text = "changed";
    EXPECT_EQ(f.events.SaveEventItem(Date{2025, 3, 10}, 2), EventWrite::Failed);
    EXPECT_EQ(f.events.DeleteEventRecord(Date{2025, 3, 10}, 2), EventWrite::Failed);
}

// The clock stands at Monday 10 March. Record 1 is deleted by its '*' flag and record 2 repeats
// weekly from Wednesday 5 March, so only record 2's four Wednesdays appear and nothing falls on
// today.
TEST(EventStore, DeletedRecordsContributeNothingAndAreNeverReused) {
    EventsFixture f({{2025, 3, 10}, 9, 0, 0});
    EventBytes gone = Weekly({2025, 3, 3});
    gone.flag = '*';
    f.putRecords(gone.str() + Weekly({2025, 3, 5}).str());
    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 4);  // 5, 12, 19, 26 March of record 2
    EXPECT_EQ(f.events.MonthEvents[1].record, 2);
    ASSERT_TRUE(f.events.BuildTodayEvents());
    EXPECT_EQ(f.events.TodayEvents.upper(), 0);  // the deleted one would fall on the 10th

    // The new item is saved as record 3, after the deleted one, and the first 190 bytes, one whole
    // record, still hold the deleted record unchanged.
    const int index = f.events.MonthEvents.append(NewItem({2025, 3, 20}, "Plaintext"));
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 20}, index), EventWrite::Written);
    EXPECT_EQ(f.events.MonthEvents[index].record, 3);
    EXPECT_EQ(f.fileBytes().substr(0, 190), gone.str());
}

// Every call returns Skipped and nothing reaches the file: blank text, a reminder item, slot 0, an
// index below the list, one past its two items, and a delete of an item with no record.
TEST(EventStore, NothingToSaveWritesNothing) {
    EventsFixture f;
    EventItem empty = NewItem({2025, 3, 12}, "   ");
    EventItem reminder = NewItem({2025, 3, 12}, "Remind 15-Mar-25 Plaintext");
    reminder.kind = "remind";
    const int a = f.events.MonthEvents.append(empty);
    const int b = f.events.MonthEvents.append(reminder);
    EXPECT_EQ(f.events.SaveEventItem(Date{2025, 3, 12}, a), EventWrite::Skipped);
    EXPECT_EQ(f.events.SaveEventItem(Date{2025, 3, 12}, b), EventWrite::Skipped);
    EXPECT_EQ(f.events.SaveEventItem(Date{2025, 3, 12}, 0), EventWrite::Skipped);
    EXPECT_EQ(f.events.SaveEventItem(Date{2025, 3, 12}, -1), EventWrite::Skipped);
    EXPECT_EQ(f.events.SaveEventItem(Date{2025, 3, 12}, 3), EventWrite::Skipped);
    EXPECT_EQ(f.events.DeleteEventRecord(Date{2025, 3, 12}, a), EventWrite::Skipped);  // never stored
    EXPECT_EQ(f.events.EventRecordCount(), 0);
    EXPECT_EQ(f.events.MonthEvents[b].record, 0);
}

// Saving the 17 March repetition writes record 1 again instead of adding a record, so the count
// stays 2.
TEST(EventStore, SavingARepetitionRewritesItsOwnRecordAndKeepsTheFirstDay) {
    EventsFixture f;
    f.putRecords(Weekly({2025, 3, 3}).str() + Weekly({2025, 3, 4}).str());
    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    // Record 1 gives items 1..5 (3, 10, 17, 24, 31 March); edit the 17th.
    EventItem& item = f.events.MonthEvents[3];
    ASSERT_EQ(item.occurrenceDay, Day(2025, 3, 17));
    item.text = "Review";
    item.kind = "03/17/25";
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 17}, 3), EventWrite::Written);
    EXPECT_EQ(f.events.EventRecordCount(), 2);

    // After the rebuild record 1 again starts on 3 March, now with the edited text and kind, while
    // record 2's items, from 6 on, keep their own description.
    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    EXPECT_EQ(f.events.MonthEvents[1].occurrenceDay, Day(2025, 3, 3));
    EXPECT_EQ(f.events.MonthEvents[1].firstDay, Day(2025, 3, 3));
    EXPECT_EQ(f.events.MonthEvents[1].text, "Review");
    EXPECT_EQ(f.events.MonthEvents[1].kind, "03/17/25");
    EXPECT_EQ(f.events.MonthEvents[6].text, "Plaintext");  // record 2 untouched
}

// An item added at position 0 on an empty list has first day 0; saving fills it with the day
// shown, and the file holds that day as four little-endian bytes right after the one-byte flag.
TEST(EventStore, ANewItemWithoutFirstDayTakesItsShownDay) {
    EventsFixture f;
    const int index = f.events.FindOrAddMonthItem(Date{2025, 3, 12}, 0);
    f.events.MonthEvents[index].text = "Plaintext";
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 12}, index), EventWrite::Written);
    EXPECT_EQ(f.events.MonthEvents[index].firstDay, Day(2025, 3, 12));
    EXPECT_EQ(f.fileBytes().substr(1, 4), test::Le32(Day(2025, 3, 12)));
}

// Today's list is rebuilt only when the save is made with today selected: this save, made with 11
// March selected, leaves it empty although its item falls on the 10th.
TEST(EventStore, SavingOnTodayRebuildsTodaysList) {
    EventsFixture f({{2025, 3, 10}, 9, 0, 0});
    const int other = f.events.MonthEvents.append(NewItem({2025, 3, 10}, "Plaintext"));
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 11}, other), EventWrite::Written);
    EXPECT_EQ(f.events.TodayEvents.upper(), 0);  // saved while another day was selected

    const int today = f.events.MonthEvents.append(NewItem({2025, 3, 10}, "Second"));
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 10}, today), EventWrite::Written);
    // The second save rebuilds it from both stored records in record order, so the new item is
    // number 2 with record 2.
    ASSERT_EQ(f.events.TodayEvents.upper(), 2);
    EXPECT_EQ(f.events.TodayEvents[2].text, "Second");
    EXPECT_EQ(f.events.TodayEvents[2].record, 2);
}

// A once-only event on 2 May with a three-day advance yields, in April, a reminder on 29 April (2
// May less 3 days) that keeps 2 May as its first day.
TEST(EventStore, ReminderItems) {
    EventsFixture f;
    EventBytes rec = Weekly({2025, 5, 2});
    rec.frequency = "Once only";
    rec.advance = true;
    rec.advanceDays = 3;
    rec.specialFont = true;
    rec.alarm = true;
    f.putRecords(rec.str());
    ASSERT_TRUE(f.events.BuildMonthEvents(4, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 1);
    const EventItem& r = f.events.MonthEvents[1];
    EXPECT_EQ(r.occurrenceDay, Day(2025, 4, 29));
    EXPECT_EQ(r.firstDay, Day(2025, 5, 2));
    // The kind "remind", record 0 and the cleared flags and font mark the item as derived, which
    // is why a save skips such items.
    EXPECT_EQ(r.kind, "remind");
    EXPECT_EQ(r.text, "Remind 02-May-25 Plaintext");
    EXPECT_EQ(r.record, 0);
    EXPECT_FALSE(r.alarm || r.specialFont || r.advance || r.font.has_value());
}

// Record 1 covers 3, 10, 17, 24 and 31 March as items 1 to 5, so 10 March at position 0 finds item
// 2.
TEST(EventStore, FindOrAddMonthItem) {
    EventsFixture f;
    f.putRecords(Weekly({2025, 3, 3}).str());
    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    EXPECT_EQ(f.events.FindOrAddMonthItem(Date{2025, 3, 10}, 0), 2);

    // No 10 March item has position 1, so one is appended as item 6 with first day 0, the date as
    // its kind and no record; the second lookup returns it instead of adding another.
    const int added = f.events.FindOrAddMonthItem(Date{2025, 3, 10}, 1);
    EXPECT_EQ(added, 6);
    const EventItem& item = f.events.MonthEvents[added];
    EXPECT_EQ(item.occurrenceDay, Day(2025, 3, 10));
    EXPECT_EQ(item.firstDay, 0);
    EXPECT_EQ(item.listPosition, 1);
    EXPECT_EQ(item.kind, "03/10/25");
    EXPECT_EQ(item.record, 0);
    EXPECT_EQ(f.events.FindOrAddMonthItem(Date{2025, 3, 10}, 1), added);

    // 30 February is not a date, so the lookup gives 0, which no item uses.
    EXPECT_EQ(f.events.FindOrAddMonthItem(Date{2025, 2, 30}, 0), 0);
    // Slot 0 is never an item, not even for the day numbered 0.
    EXPECT_EQ(f.events.FindOrAddMonthItem(Date{1959, 1, 1}, 0), 7);
}

// The 100 bytes after two full records are fewer than 190 and are not counted; the new record goes
// at byte 380 over that tail, and the file ends at exactly three records.
TEST(EventStore, RecordCountIgnoresAShortTail) {
    EventsFixture f;
    f.putRecords(Weekly({2025, 3, 3}).str() + Weekly({2025, 3, 4}).str() + std::string(100, 'x'));
    EXPECT_EQ(f.events.EventRecordCount(), 2);
    const int index = f.events.MonthEvents.append(NewItem({2025, 3, 20}, "Plaintext"));
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 20}, index), EventWrite::Written);
    EXPECT_EQ(f.events.MonthEvents[index].record, 3);
    EXPECT_EQ(f.fileBytes().size(), 3u * 190u);
}

// A fixed seed makes the 300 records the same on every run, mixing deleted flags, frequencies,
// limits, advances and fonts; both builds must agree item by item for sixteen months before,
// inside and after the records' years.
TEST(EventStore, SteppingBuildEqualsArithmeticBuildOnARandomFile) {
    EventsFixture f;
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        // A day of up to 31 can overrun its month, so the next line sends the number through
        // DayNumberToDate and back before it is stored.
        EventBytes rec = Weekly({pick(1990, 2026), pick(1, 12), pick(1, 28) + pick(0, 1) * pick(0, 3)});
        rec.first = DateToDayNumber(DayNumberToDate(rec.first));
        rec.flag = pick(0, 9) == 0 ? '*' : '\0';
        rec.frequency = std::string(kFrequencies[pick(0, 6)]);
        rec.limited = pick(0, 1);
        rec.count = pick(0, 400);
        rec.advance = pick(0, 1);
        rec.advanceDays = pick(0, 60);
        rec.specialFont = pick(0, 1);
        if (rec.specialFont) rec.fontBlock = test::FontBlock("Arial", pick(0, 200000), true, false, false, true);
        bytes += rec.str();
    }
    f.putRecords(bytes);
    for (int year : {1995, 2010, 2025, 2031}) {
        for (int month : {1, 2, 3, 12}) {
            ASSERT_TRUE(f.events.BuildMonthEventsByStepping(month, year));
            // The stepping result is copied before the arithmetic build overwrites MonthEvents.
            const EventList slow = f.events.MonthEvents;
            ASSERT_TRUE(f.events.BuildMonthEvents(month, year));
            ASSERT_EQ(f.events.MonthEvents.upper(), slow.upper()) << year << "-" << month;
            for (int i = 1; i <= slow.upper(); ++i)
                ASSERT_TRUE(f.events.MonthEvents[i] == slow[i]) << year << "-" << month << " item " << i;
        }
    }
}

// A note belongs to one day and one record: the same record on 10 March, or record 0 on 3 March,
// reads back empty.
TEST(EventNotes, EachDayOfAnEventHasItsOwnNote) {
    EventsFixture f;
    ASSERT_TRUE(WriteEventNote(f.storage, test::kKey, Date{2025, 3, 3}, 4, "bring the folder"));
    EXPECT_EQ(ReadEventNote(f.storage, test::kKey, Date{2025, 3, 3}, 4), "bring the folder");
    EXPECT_EQ(ReadEventNote(f.storage, test::kKey, Date{2025, 3, 10}, 4), "");
    EXPECT_EQ(ReadEventNote(f.storage, test::kKey, Date{2025, 3, 3}, 0), "");
    EXPECT_EQ(EventNoteKind(4), "4");
}

}  // namespace
}  // namespace velmora
