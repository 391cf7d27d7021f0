#include "events/Events.h"

#include <algorithm>
#include <cstdio>

#include "crypto/clsR.h"
#include "events/Recurrence.h"
#include "storage/DayStore.h"

namespace velmora {

namespace {

// A text field that was never assigned holds zero bytes; it reads as empty.
std::string_view Assigned(std::string_view raw) {
    return std::all_of(raw.begin(), raw.end(), [](char c) { return c == '\0'; }) ? std::string_view{} : raw;
}

std::string Trimmed(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace

std::int64_t ShownFontSize(std::int64_t stored, bool firstDateItem) {
    if (firstDateItem) return stored < 100000 ? 102000 : stored;
    return stored < 60000 ? 80000 : stored;
}

std::string FormatDMonYY(const Date& date) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%s-%02d", date.day, kMonths[(date.month - 1) % 12],
                  ((date.year % 100) + 100) % 100);
    return buf;
}

std::string DecryptDescription(std::string_view field, std::string_view dataKey) {
    field = Assigned(field);
    // Only the padding on the right goes before unscrambling.
    std::size_t end = field.find_last_not_of(' ');
    if (end == std::string_view::npos) return {};
    return Trimmed(DecryptString(field.substr(0, end + 1), dataKey));
}

EventItem MakeOccurrenceItem(const EventRecord& rec, std::int32_t recordNumber, std::string_view plainText,
                             DayNumber day, bool firstDateItem) {
    EventItem item;
    item.occurrenceDay = day;
    item.firstDay = rec.firstDay;
    item.kind = rec.dateText;
    item.listPosition = rec.listPosition;
    item.record = recordNumber;
    item.text = plainText;
    item.frequency = rec.frequency;
    item.timeFlag = rec.timeFlag;
    item.time = rec.time;
    item.repeatLimited = rec.repeatLimited;
    item.repeatCount = rec.repeatCount;
    item.alarm = rec.alarm;
    item.alarmLead = rec.alarmLead;
    item.advance = rec.advance;
    item.advanceDays = rec.advanceDays;
    item.specialFont = rec.specialFont;
    item.fontColour = rec.fontColour;
    item.noteId = rec.noteId;
    item.storedFontSize = rec.fontSize;
    item.shownFontSize = ShownFontSize(rec.fontSize, firstDateItem);
    EventFont& font = item.font.emplace();
    font.name = Trimmed(Assigned(rec.fontName));
    font.size = item.shownFontSize;
    font.bold = rec.bold;
    font.italic = rec.italic;
    font.underline = rec.underline;
    font.strikethrough = rec.strikethrough;
    return item;
}

EventItem MakeReminderItem(const EventRecord& rec, std::string_view plainText, DayNumber eventDay,
                           DayNumber reminderDay) {
    EventItem item;
    item.occurrenceDay = reminderDay;
    item.firstDay = rec.firstDay;
    item.kind = "remind";
    item.text = "Remind " + FormatDMonYY(DayNumberToDate(eventDay)) + " " + std::string(plainText);
    return item;
}

EventStore::EventStore(Storage& storage, std::string dataKey, Clock clock)
    : storage_(storage), dataKey_(std::move(dataKey)), clock_(std::move(clock)) {}

bool EventStore::BuildMonthEvents(int month, int year) { return BuildMonth(month, year, false); }

bool EventStore::BuildMonthEventsByStepping(int month, int year) { return BuildMonth(month, year, true); }

bool EventStore::BuildMonth(int month, int year, bool stepping) {
    const Date firstDate{year, month, 1};
    if (!firstDate.valid()) return false;
    RecordFile* file = storage_.eventsr();
    if (!file) return false;
    const DayNumber first = DateToDayNumber(firstDate);
    const DayNumber last = first + DaysInMonth(month, year) - 1;

    EventList list;
    std::vector<Occurrence> found;
    const bool ok = file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (EventRecordDeleted(bytes)) return true;
        found.clear();
        const RecurrenceRule rule = RecurrenceRule::FromBytes(bytes);
        if (stepping)
            MonthOccurrencesByStepping(rule, first, last, found);
        else
            MonthOccurrences(rule, first, last, found);
        if (found.empty()) return true;
        // Texts are decoded and unscrambled only for records that show in the month.
        const EventRecord rec = DecodeEventRecord(bytes);
        const std::string plain = DecryptDescription(rec.description, dataKey_);
        for (const Occurrence& o : found) {
            if (o.reminder)
                list.append(MakeReminderItem(rec, plain, o.eventDay, o.shown));
            else
                list.append(MakeOccurrenceItem(rec, n, plain, o.shown, !o.repetition));
        }
        return true;
    });
    if (!ok) return false;
    MonthEvents = std::move(list);
    return true;
}

bool EventStore::BuildTodayEvents() {
    RecordFile* file = storage_.eventsr();
    if (!file) return false;
    const DayNumber today = DateToDayNumber(this->today());
    EventList list;
    const bool ok = file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (EventRecordDeleted(bytes)) return true;
        if (!OccursOn(RecurrenceRule::FromBytes(bytes), today)) return true;
        const EventRecord rec = DecodeEventRecord(bytes);
        list.append(MakeOccurrenceItem(rec, n, DecryptDescription(rec.description, dataKey_), today, false));
        return true;
    });
    if (!ok) return false;
    TodayEvents = std::move(list);
    return true;
}

EventRecord EventStore::RecordOf(const EventItem& item, bool trimText) const {
    EventRecord rec;
    rec.firstDay = item.firstDay;
    rec.listPosition = item.listPosition;
    rec.dateText = item.kind;
    const std::string text = trimText ? Trimmed(item.text) : item.text;
    rec.description = EncryptString(text, dataKey_);
    rec.frequency = Trimmed(item.frequency);
    rec.timeFlag = item.timeFlag;
    rec.time = Trimmed(item.time);
    rec.repeatLimited = item.repeatLimited;
    rec.repeatCount = item.repeatCount;
    rec.alarm = item.alarm;
    rec.alarmLead = item.alarmLead;
    rec.advance = item.advance;
    rec.advanceDays = item.advanceDays;
    rec.specialFont = item.specialFont;
    rec.fontColour = item.fontColour;
    if (item.specialFont) {
        const EventFont font = item.font.value_or(EventFont{});
        rec.fontName = Trimmed(font.name);
        rec.fontSize = font.size == item.shownFontSize ? item.storedFontSize : font.size;
        rec.bold = font.bold;
        rec.italic = font.italic;
        rec.underline = font.underline;
        rec.strikethrough = font.strikethrough;
    }
    rec.noteId = item.noteId;
    return rec;
}

EventWrite EventStore::SaveEventItem(const Date& date, int index) {
    if (index < 0 || index > MonthEvents.upper()) return EventWrite::Skipped;
    EventItem& item = MonthEvents[index];
    if (TrimView(item.text).empty() && !item.timeFlag) return EventWrite::Skipped;
    if (item.occurrenceDay == 0) item.occurrenceDay = item.firstDay;
    if (item.firstDay == 0) item.firstDay = item.occurrenceDay;
    if (item.IsReminder()) return EventWrite::Skipped;  // reminders are never stored
    if (item.specialFont) item.Font();

    RecordFile* file = storage_.eventsr();
    if (!file) return EventWrite::Failed;
    // A new event is always appended; deleted records are never reused.
    const std::int32_t number = item.record != 0 ? item.record : file->count() + 1;
    if (!file->write(number, EncodeEventRecord(RecordOf(item, true)))) return EventWrite::Failed;
    item.record = number;
    if (date == today()) BuildTodayEvents();
    return EventWrite::Written;
}

EventWrite EventStore::DeleteEventRecord(const Date& /*date*/, int index) {
    if (index < 0 || index > MonthEvents.upper()) return EventWrite::Skipped;
    const EventItem& item = MonthEvents[index];
    if (item.record == 0) return EventWrite::Skipped;
    EventRecord rec = RecordOf(item, false);
    rec.deleted = true;
    rec.firstDay = item.occurrenceDay;
    RecordFile* file = storage_.eventsr();
    if (!file) return EventWrite::Failed;
    return file->write(item.record, EncodeEventRecord(rec)) ? EventWrite::Written : EventWrite::Failed;
}

int EventStore::FindOrAddMonthItem(const Date& date, int position) {
    if (!date.valid()) return 0;
    const DayNumber day = DateToDayNumber(date);
    // Slot 0 is not an item, so the scan starts at 1.
    for (int i = 1; i <= MonthEvents.upper(); ++i)
        if (MonthEvents[i].occurrenceDay == day && MonthEvents[i].listPosition == position) return i;
    EventItem item;
    item.listPosition = static_cast<std::int16_t>(position);
    item.occurrenceDay = day;
    item.kind = FormatMdy(date);
    return MonthEvents.append(std::move(item));
}

std::int32_t EventStore::EventRecordCount() {
    RecordFile* file = storage_.eventsr();
    return file ? file->count() : 0;
}

std::string EventNoteKind(std::int32_t noteId) { return std::to_string(noteId); }

std::string ReadEventNote(Storage& storage, std::string_view dataKey, const Date& date, std::int32_t noteId) {
    if (noteId < 1) return {};
    return DecryptString(ReadDayText(storage, date, EventNoteKind(noteId), 0), dataKey);
}

bool WriteEventNote(Storage& storage, std::string_view dataKey, const Date& date, std::int32_t noteId,
                    std::string_view plainText) {
    return WriteDayText(storage, date, EventNoteKind(noteId), EncryptString(plainText, dataKey));
}

}  // namespace velmora
