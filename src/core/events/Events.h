#pragma once
// The event lists of the shown month and of today, built from eventsr.db, and the
// writes of single events.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/clsR.h"
#include "core/events/EventRecord.h"
#include "core/events/Recurrence.h"
#include "core/keys/KeyStore.h"
#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

struct EventFont {
    std::string name;
    std::int64_t size = 0;  // points x 10000
    bool bold = false, italic = false, underline = false, strikethrough = false;
    double points() const { return static_cast<double>(size) / 10000.0; }
    bool operator==(const EventFont&) const = default;
};

// The size a font object gets from a stored size: a floor, so a record with no or a
// tiny size still paints legibly. The stored size itself is kept (see EventItem).
// First-date items of MonthEvents: below 10 points becomes 10.2; every other item:
// below 6 points becomes 8.
std::int64_t ShownFontSize(std::int64_t stored, bool firstDateItem);

// One occurrence or advance reminder of MonthEvents or TodayEvents.
struct EventItem {
    DayNumber occurrenceDay = 0;  // the day the item is shown on
    DayNumber firstDay = 0;       // the event's first date
    std::string kind;             // "remind", or the record's date text
    std::int16_t listPosition = 0;
    std::int32_t record = 0;  // number in eventsr.db; 0 = not stored yet
    std::string text;         // plain description, or the composed reminder text
    // Copies of the record's fields; texts as stored (width-padded).
    std::string frequency;
    bool timeFlag = false;
    std::string time;
    bool repeatLimited = false;
    std::int32_t repeatCount = 0;
    bool alarm = false;
    std::string alarmLead;
    bool advance = false;
    std::int32_t advanceDays = 0;
    bool specialFont = false;
    std::int32_t fontColour = 0;
    std::optional<EventFont> font;
    std::int32_t noteId = 0;
    // The record's font size and the size the font object was given from it: a save
    // writes the stored size back unless the font's size was changed since.
    std::int64_t storedFontSize = 0;
    std::int64_t shownFontSize = 0;

    bool IsReminder() const { return TrimView(kind) == "remind"; }
    // The font object, created empty on first use.
    EventFont& Font() {
        if (!font) font.emplace();
        return *font;
    }
    bool operator==(const EventItem&) const = default;
};

// MonthEvents and TodayEvents: items indexed from 1; slot 0 exists and stays empty.
// Slots past the upper index are kept, with their buffers, for the next build to reuse:
// every paint rebuilds the month, and reusing them keeps that free of allocations.
class EventList {
public:
    EventList() : items_(1) {}
    int upper() const { return count_; }
    bool valid(int index) const { return index >= 1 && index <= count_; }
    EventItem& operator[](int index) { return items_.at(checked(index)); }
    const EventItem& operator[](int index) const { return items_.at(checked(index)); }
    int append(EventItem item) {
        nextSlot() = std::move(item);
        return count_;
    }
    // The slot upper + 1, holding whatever an earlier build left there; the caller
    // overwrites every field.
    EventItem& nextSlot() {
        if (static_cast<std::size_t>(++count_) == items_.size()) items_.emplace_back();
        return items_[static_cast<std::size_t>(count_)];
    }
    void clear() { count_ = 0; }
    // Items 1..upper.
    std::span<const EventItem> items() const { return {items_.data() + 1, static_cast<std::size_t>(count_)}; }

private:
    std::size_t checked(int index) const {
        return index >= 0 && index <= count_ ? static_cast<std::size_t>(index) : items_.size();
    }
    std::vector<EventItem> items_;
    int count_ = 0;
};

enum class EventWrite {
    Written,
    Skipped,  // nothing to write: out of range, empty, a reminder or never stored
    Failed,   // eventsr.db could not be opened or written
};

// The events of one data folder: the two lists and the operations on them.
class EventStore {
public:
    explicit EventStore(Storage& storage, std::string dataKey = {}, Clock clock = SystemNow);

    void setDataKey(std::string key) { dataKey_ = std::move(key); }
    const std::string& dataKey() const { return dataKey_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    Date today() const { return clock_().date; }

    EventList MonthEvents;
    EventList TodayEvents;

    // Rebuild the lists from the whole file; false (list unchanged) when it cannot be read.
    bool BuildMonthEvents(int month, int year);
    bool BuildTodayEvents();
    // Writes MonthEvents item index back; date is the selected date.
    EventWrite SaveEventItem(const Date& date, int index);
    // Marks the record of MonthEvents item index as deleted.
    EventWrite DeleteEventRecord(const Date& date, int index);
    // The item shown on date at that list position, appended empty when there is none;
    // 0 for an invalid date.
    int FindOrAddMonthItem(const Date& date, int position);
    // Records in eventsr.db; 0 when it cannot be opened.
    std::int32_t EventRecordCount();

    // The month built by walking every repetition from its first date: the reference
    // the arithmetic build is checked and measured against.
    bool BuildMonthEventsByStepping(int month, int year);

private:
    bool BuildMonth(int month, int year, bool stepping);
    // False (and the transaction failed) when the item's record no longer holds it.
    bool StillOurs(RecordFile& file, const EventItem& item);
    EventRecord RecordOf(const EventItem& item, bool trimText) const;
    // The plain description of the record bytes, into plain_; PrepareKeystream first.
    void Unscramble(const char* record);
    void PrepareKeystream();

    Storage& storage_;
    std::string dataKey_;
    Clock clock_;
    // Scratch of the builds, kept between them so their buffers are reused.
    EventList spare_;
    std::string plain_;
    std::vector<Occurrence> found_;
    clsR cipher_;
    // The bytes every description is scrambled with under keystreamKey_.
    std::string keystream_;
    std::string keystreamKey_;
    bool keystreamReady_ = false;
};

// An occurrence item of the record bytes (record number recordNumber) on day, before
// its font size gets its floor: what every occurrence of that record shares.
void FillOccurrenceItem(EventItem& item, const char* record, std::int32_t recordNumber, std::string_view plainText);
// The occurrence on day of a record whose shared item is proto.
void PlaceOccurrence(EventItem& item, const EventItem& proto, DayNumber day, bool firstDateItem);
// An advance reminder on reminderDay for the occurrence on eventDay.
void FillReminderItem(EventItem& item, DayNumber firstDay, std::string_view plainText, DayNumber eventDay,
                      DayNumber reminderDay);
// The length of the scrambled description in a 50-byte field: the padding on the right
// does not count; a field never written (zero bytes) is empty. The scrambled bytes are
// never trimmed on the left, where a 0x20 byte is cipher text; the plain text is
// trimmed after unscrambling.
std::size_t ScrambledLength(std::string_view field);
std::string DecryptDescription(std::string_view field, std::string_view dataKey);

// "dd-mmm-yy" with English month abbreviations, as reminder texts show dates.
std::string FormatDMonYY(const Date& date);

// An event's note belongs to the day it was typed on: a day text of diarym.db under
// the note id written as a word.
std::string EventNoteKind(std::int32_t noteId);
std::string ReadEventNote(Storage& storage, std::string_view dataKey, const Date& date, std::int32_t noteId);
bool WriteEventNote(Storage& storage, std::string_view dataKey, const Date& date, std::int32_t noteId,
                    std::string_view plainText);

}  // namespace velmora
