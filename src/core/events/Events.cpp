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

namespace {

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void AppendTwoDigits(std::string& out, int v) {
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

void AppendDMonYY(std::string& out, const Date& date) {
    AppendTwoDigits(out, date.day);
    out.push_back('-');
    out.append(kMonthNames[((date.month - 1) % 12 + 12) % 12]);
    out.push_back('-');
    AppendTwoDigits(out, ((date.year % 100) + 100) % 100);
}

bool Flag(const char* p) { return ReadLe16(p) != 0; }

void TrimInPlace(std::string& text) {
    const std::string_view t = TrimView(text);
    if (t.size() == text.size()) return;
    const std::size_t from = static_cast<std::size_t>(t.data() - text.data());
    text.erase(from + t.size());
    text.erase(0, from);
}

}  // namespace

std::string FormatDMonYY(const Date& date) {
    std::string out;
    AppendDMonYY(out, date);
    return out;
}

std::size_t ScrambledLength(std::string_view field) {
    field = Assigned(field);
    const std::size_t end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? 0 : end + 1;
}

std::string DecryptDescription(std::string_view field, std::string_view dataKey) {
    const std::size_t n = ScrambledLength(field);
    if (n == 0) return {};
    return Trimmed(DecryptString(field.substr(0, n), dataKey));
}

void FillOccurrenceItem(EventItem& item, const char* p, std::int32_t recordNumber, std::string_view plainText) {
    item.occurrenceDay = 0;
    item.firstDay = ReadLe32(p + kEvFirstDay);
    item.kind.assign(p + kEvDateText, kDateTextWidth);
    item.listPosition = ReadLe16(p + kEvListPosition);
    item.record = recordNumber;
    item.text.assign(plainText);
    item.frequency.assign(p + kEvFrequency, kFrequencyWidth);
    item.timeFlag = Flag(p + kEvTimeFlag);
    item.time.assign(p + kEvTime, kTimeWidth);
    item.repeatLimited = Flag(p + kEvRepeatLimited);
    item.repeatCount = ReadLe32(p + kEvRepeatCount);
    item.alarm = Flag(p + kEvAlarm);
    item.alarmLead.assign(p + kEvAlarmLead, kAlarmLeadWidth);
    item.advance = Flag(p + kEvAdvance);
    item.advanceDays = ReadLe32(p + kEvAdvanceDays);
    item.specialFont = Flag(p + kEvSpecialFont);
    item.fontColour = ReadLe32(p + kEvFontColour);
    item.noteId = ReadLe32(p + kEvNoteId);
    item.storedFontSize = ReadLe64(p + kEvFontSize);
    item.shownFontSize = item.storedFontSize;
    EventFont& font = item.Font();
    font.name.assign(TrimView(Assigned(std::string_view(p + kEvFontName, kFontNameWidth))));
    font.size = item.storedFontSize;
    font.bold = Flag(p + kEvBold);
    font.italic = Flag(p + kEvItalic);
    font.underline = Flag(p + kEvUnderline);
    font.strikethrough = Flag(p + kEvStrikethrough);
}

void PlaceOccurrence(EventItem& item, const EventItem& proto, DayNumber day, bool firstDateItem) {
    item = proto;
    item.occurrenceDay = day;
    item.shownFontSize = ShownFontSize(proto.storedFontSize, firstDateItem);
    item.Font().size = item.shownFontSize;
}

void FillReminderItem(EventItem& item, DayNumber firstDay, std::string_view plainText, DayNumber eventDay,
                      DayNumber reminderDay) {
    item.occurrenceDay = reminderDay;
    item.firstDay = firstDay;
    item.kind.assign("remind");
    item.listPosition = 0;
    item.record = 0;
    item.text.assign("Remind ");
    AppendDMonYY(item.text, DayNumberToDate(eventDay));
    item.text.push_back(' ');
    item.text.append(plainText);
    item.frequency.clear();
    item.timeFlag = false;
    item.time.clear();
    item.repeatLimited = false;
    item.repeatCount = 0;
    item.alarm = false;
    item.alarmLead.clear();
    item.advance = false;
    item.advanceDays = 0;
    item.specialFont = false;
    item.fontColour = 0;
    item.font.reset();
    item.noteId = 0;
    item.storedFontSize = 0;
    item.shownFontSize = 0;
}

EventStore::EventStore(Storage& storage, std::string dataKey, Clock clock)
    : storage_(storage), dataKey_(std::move(dataKey)), clock_(std::move(clock)) {}

bool EventStore::BuildMonthEvents(int month, int year) { return BuildMonth(month, year, false); }

bool EventStore::BuildMonthEventsByStepping(int month, int year) { return BuildMonth(month, year, true); }

void EventStore::Unscramble(const char* record) {
    const std::string_view field(record + kEvDescription, kDescriptionWidth);
    plain_.assign(field.data(), ScrambledLength(field));
    if (!plain_.empty()) cipher_.DecryptByte(plain_, dataKey_);
    TrimInPlace(plain_);
}

bool EventStore::BuildMonth(int month, int year, bool stepping) {
    const Date firstDate{year, month, 1};
    if (!firstDate.valid()) return false;
    RecordFile* file = storage_.eventsr();
    if (!file) return false;
    const DayNumber first = DateToDayNumber(firstDate);
    const DayNumber last = first + DaysInMonth(month, year) - 1;

    spare_.clear();
    const bool ok = file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (EventRecordDeleted(bytes)) return true;
        found_.clear();
        const RecurrenceRule rule = RecurrenceRule::FromBytes(bytes);
        if (stepping)
            MonthOccurrencesByStepping(rule, first, last, found_);
        else
            MonthOccurrences(rule, first, last, found_);
        if (found_.empty()) return true;
        // Texts are read and unscrambled only for records that show in the month,
        // once per record.
        Unscramble(bytes);
        bool filled = false;
        for (const Occurrence& o : found_) {
            if (o.reminder) {
                FillReminderItem(spare_.nextSlot(), rule.first, plain_, o.eventDay, o.shown);
                continue;
            }
            if (!filled) FillOccurrenceItem(proto_, bytes, n, plain_);
            filled = true;
            PlaceOccurrence(spare_.nextSlot(), proto_, o.shown, !o.repetition);
        }
        return true;
    });
    if (!ok) return false;
    std::swap(MonthEvents, spare_);
    return true;
}

bool EventStore::BuildTodayEvents() {
    RecordFile* file = storage_.eventsr();
    if (!file) return false;
    const DayNumber today = DateToDayNumber(this->today());
    spare_.clear();
    const bool ok = file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (EventRecordDeleted(bytes)) return true;
        if (!OccursOn(RecurrenceRule::FromBytes(bytes), today)) return true;
        Unscramble(bytes);
        FillOccurrenceItem(proto_, bytes, n, plain_);
        PlaceOccurrence(spare_.nextSlot(), proto_, today, false);
        return true;
    });
    if (!ok) return false;
    std::swap(TodayEvents, spare_);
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
