// The eventsr.db record: what SaveEventItem and DeleteEventRecord write, byte for byte,
// and what the builds read from records another implementation wrote.
#include <gtest/gtest.h>

#include "core/events/Events.h"
#include "events_support.h"

namespace velmora {
namespace {

using test::EventBytes;
using test::EventsFixture;
using test::FontBlock;
using test::Padded;

// Every field is set, with surrounding spaces on the text, frequency, time and font name, so the
// layout test can show which of them Save trims.
EventItem FullItem() {
    EventItem item;
    item.occurrenceDay = test::Day(2025, 3, 8);
    item.firstDay = test::Day(2025, 3, 1);
    item.kind = "03/08/25";
    item.listPosition = 1;
    item.text = "  Plaintext  ";
    item.frequency = "Weekly              ";
    item.timeFlag = true;
    item.time = " 9:30";
    item.repeatLimited = true;
    item.repeatCount = 3;
    item.alarm = true;
    item.alarmLead = "5 min";
    item.advance = true;
    item.advanceDays = 2;
    item.specialFont = true;
    item.fontColour = 0x0000FF;
    item.font = EventFont{"  Arial ", 120000, true, false, true, false};
    item.noteId = 7;
    return item;
}

// Saving writes record 1 and stores that number back into the item. The stored first date comes
// from firstDay, not the occurrence day, and the date text comes from kind. The description is
// trimmed and then scrambled, and the frequency, time and font name are written trimmed.
TEST(EventRecordLayout, SaveWritesTheDocumentedBytes) {
    EventsFixture f;
    const int index = f.events.MonthEvents.append(FullItem());
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 8}, index), EventWrite::Written);
    EXPECT_EQ(f.events.MonthEvents[index].record, 1);

    EventBytes want;
    want.first = test::Day(2025, 3, 1);
    want.dateText = "03/08/25";
    want.position = 1;
    want.description = test::kPlaintextCipher;  // trimmed before scrambling
    want.frequency = "Weekly";
    want.timeFlag = true;
    want.time = "9:30";
    want.limited = true;
    want.count = 3;
    want.alarm = true;
    want.lead = "5 min";
    want.advance = true;
    want.advanceDays = 2;
    want.specialFont = true;
    want.colour = 0x0000FF;
    want.fontBlock = FontBlock("Arial", 120000, true, false, true, false);
    want.note = 7;
    EXPECT_EQ(f.fileBytes(), want.str());
}

// The item has a font, but because specialFont is off the font block stays all zero. The fields
// left unset keep the defaults of both EventItem and EventBytes.
TEST(EventRecordLayout, WithoutSpecialFontTheFontBlockStaysZero) {
    EventsFixture f;
    EventItem item;
    item.occurrenceDay = item.firstDay = test::Day(2025, 3, 10);
    item.kind = "03/10/25";
    item.frequency = "Once only";
    item.timeFlag = true;  // no description, but a time: still stored
    item.time = "7:00";
    item.font = EventFont{"Arial", 100000};
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 10}, f.events.MonthEvents.append(item)), EventWrite::Written);

    EventBytes want;
    want.first = test::Day(2025, 3, 10);
    want.dateText = "03/10/25";
    want.description = "";  // fifty spaces
    want.timeFlag = true;
    want.time = "7:00";
    want.count = 0;
    want.lead = "";
    want.advanceDays = 0;
    EXPECT_EQ(f.fileBytes(), want.str());
}

// The weekly record expands to five March items, and item 3 is 15 March. Deleting it rewrites the
// record with the '*' flag and with 15 March as the stored first date; all other bytes are
// unchanged.
TEST(EventRecordLayout, DeleteFlagsTheRecordAndStoresTheShownDay) {
    EventsFixture f;
    EventBytes rec;
    rec.first = test::Day(2025, 3, 1);
    rec.dateText = "03/01/25";
    rec.description = test::kPlaintextCipher;
    rec.frequency = "Weekly";
    f.putRecords(rec.str());

    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 5);  // 1, 8, 15, 22, 29 March
    ASSERT_EQ(f.events.DeleteEventRecord(Date{2025, 3, 15}, 3), EventWrite::Written);

    EventBytes want = rec;
    want.flag = '*';
    want.first = test::Day(2025, 3, 15);
    EXPECT_EQ(f.fileBytes(), want.str());
}

// Both days come from the stored first date, 4 March, while kind keeps the stored date text
// "02/27/25". The description is unscrambled and trimmed. The frequency, time and lead come back
// padded to their stored widths. record is the 1-based place of the record in the file.
TEST(EventRecordLayout, ForeignRecordReadsIntoItems) {
    EventsFixture f;
    EventBytes rec;
    rec.first = test::Day(2025, 3, 4);
    rec.dateText = "02/27/25";
    rec.position = 2;
    rec.description = test::kPlaintextCipher;
    rec.frequency = "Once only";
    rec.timeFlag = true;
    rec.time = "9:05";
    rec.alarm = true;
    rec.lead = "1 hour";
    rec.specialFont = true;
    rec.colour = 0x00FF00;
    rec.fontBlock = FontBlock("Courier", 140000, false, true, false, true);
    rec.note = 12;
    f.putRecords(rec.str());

    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 1);
    const EventItem& item = f.events.MonthEvents[1];
    EXPECT_EQ(item.occurrenceDay, test::Day(2025, 3, 4));
    EXPECT_EQ(item.firstDay, test::Day(2025, 3, 4));
    EXPECT_EQ(item.kind, "02/27/25");
    EXPECT_EQ(item.listPosition, 2);
    EXPECT_EQ(item.record, 1);
    EXPECT_EQ(item.text, "Plaintext");
    EXPECT_EQ(item.frequency, Padded("Once only", 20));  // as stored, width-padded
    EXPECT_EQ(item.time, "9:05 ");
    EXPECT_EQ(item.alarmLead, "1 hour  ");
    EXPECT_TRUE(item.timeFlag);
    EXPECT_TRUE(item.alarm);
    EXPECT_TRUE(item.specialFont);
    EXPECT_EQ(item.fontColour, 0x00FF00);
    ASSERT_TRUE(item.font.has_value());
    EXPECT_EQ(*item.font, (EventFont{"Courier", 140000, false, true, false, true}));
    EXPECT_EQ(item.noteId, 12);
}

// A description is padded on the right only; a scrambled text may begin with a 0x20
// byte, which must not be trimmed away before unscrambling.
TEST(EventRecordText, LeadingSpaceByteOfScrambledTextIsKept) {
    EventsFixture f;
    EventBytes rec;
    rec.first = test::Day(2025, 3, 4);
    rec.description = std::string("\x20\xFC\x1B\xE0\xDE\x46");  // "\xCB" "clair" under "Key"
    f.putRecords(rec.str());
    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 1);
    EXPECT_EQ(f.events.MonthEvents[1].text,
              "\xCB"
              "clair");
}

// Save trims the three leading and trailing spaces, leaving fifty plus "t nine". It then keeps the
// first 50 characters, which end in 'a', so reading back gives exactly fifty.
TEST(EventRecordText, LongDescriptionIsCutToFiftyAndTrimmed) {
    EventsFixture f;
    EventItem item;
    item.occurrenceDay = item.firstDay = test::Day(2025, 3, 10);
    item.kind = "03/10/25";
    const std::string fifty = "The quarterly review with the whole finance team a";
    ASSERT_EQ(fifty.size(), 50u);
    item.text = "   " + fifty + "t nine   ";
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 10}, f.events.MonthEvents.append(item)), EventWrite::Written);
    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 1);
    EXPECT_EQ(f.events.MonthEvents[1].text, fifty);
}

// The font object's size has a floor (10.2 points on a first date in the month list,
// 8 points elsewhere); the stored size is written back unchanged.
TEST(EventRecordFont, SizeFloorForShowingKeepsTheStoredSize) {
    // Three weekly records from 1 March each give five items, on 1, 8, 15, 22 and 29 March: items
    // 1 to 5 are small, 6 to 10 large, and 11 to 15 plain.
    EventsFixture f({{2025, 3, 8}, 9, 0, 0});
    EventBytes small;
    small.first = test::Day(2025, 3, 1);
    small.dateText = "03/01/25";
    small.description = test::kPlaintextCipher;
    small.frequency = "Weekly";
    small.specialFont = true;
    small.fontBlock = FontBlock("Arial", 50000, false, false, false, false);  // 5 points
    EventBytes large = small;
    large.fontBlock = FontBlock("Arial", 120000, false, false, false, false);
    EventBytes plain = small;
    plain.specialFont = false;
    plain.fontBlock = test::Zeros(66);
    f.putRecords(small.str() + large.str() + plain.str());

    ASSERT_TRUE(f.events.BuildMonthEvents(3, 2025));
    ASSERT_EQ(f.events.MonthEvents.upper(), 15);
    // Sizes are in units of 10000 per point. Item 1, on the first date, is raised from 5 to 10.2
    // points, and item 2, a repetition, is raised to 8. The plain record with a zero font block
    // still gets a font object at 10.2 points with an empty name.
    EXPECT_EQ(f.events.MonthEvents[1].font->size, 102000);  // first date, below 10
    EXPECT_EQ(f.events.MonthEvents[2].font->size, 80000);   // repetition, below 6
    EXPECT_EQ(f.events.MonthEvents[6].font->size, 120000);  // large enough: unchanged
    EXPECT_EQ(f.events.MonthEvents[7].font->size, 120000);
    EXPECT_EQ(f.events.MonthEvents[11].font->size, 102000);  // no special font: still a font object
    EXPECT_EQ(f.events.MonthEvents[11].font->name, "");

    // The fixture's today, 8 March, has one item from each record. The first is a repetition, so
    // it is shown at 8 points.
    ASSERT_TRUE(f.events.BuildTodayEvents());
    ASSERT_EQ(f.events.TodayEvents.upper(), 3);
    EXPECT_EQ(f.events.TodayEvents[1].font->size, 80000);

    // Saving untouched keeps 5 points; a size chosen since is written as chosen.
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 1}, 1), EventWrite::Written);
    f.events.MonthEvents[6].Font().size = 90000;
    ASSERT_EQ(f.events.SaveEventItem(Date{2025, 3, 1}, 6), EventWrite::Written);
    const std::string bytes = f.fileBytes();
    EXPECT_EQ(bytes.substr(170, 8), test::Le64(50000));
    EXPECT_EQ(bytes.substr(190 + 170, 8), test::Le64(90000));
}

}  // namespace
}  // namespace velmora
