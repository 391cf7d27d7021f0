#include "core/events/Events.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/crypto/clsR.h"
#include "core/events/Recurrence.h"
#include "core/storage/Bytes.h"
#include "core/storage/DayStore.h"

namespace velmora {

namespace {

// A text field that was never assigned holds zero bytes; it reads as empty.
std::string_view Assigned(std::string_view raw) {
    static constexpr char kZeros[64] = {};
    if (raw.size() <= sizeof kZeros)
        return raw.empty() || std::memcmp(raw.data(), kZeros, raw.size()) == 0 ? std::string_view{} : raw;
    return std::all_of(raw.begin(), raw.end(), [](char c) { return c == '\0'; }) ? std::string_view{} : raw;
}

std::string Trimmed(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace

std::int64_t ShownFontSize(std::int64_t stored, bool firstDateItem) {
    if (firstDateItem) return stored < 100000 ? 102000 : stored;
    return stored < 60000 ? 80000 : stored;
}

namespace {

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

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

}  // namespace

std::string FormatDMonYY(const Date& date) {
    std::string out;
    AppendDMonYY(out, date);
    return out;
}

std::size_t ScrambledLength(std::string_view field) {
    // The padding is skipped eight bytes at a time: it is most of the field.
    std::size_t end = field.size();
    constexpr std::uint64_t kBlanks = 0x2020202020202020u;
    while (end >= 8 && ReadLe64(field.data() + end - 8) == static_cast<std::int64_t>(kBlanks)) end -= 8;
    while (end > 0 && field[end - 1] == ' ') --end;
    // Only a field ending in a zero byte can be one never written.
    if (end == 0 || (field[end - 1] == '\0' && Assigned(field).empty())) return 0;
    return end;
}

std::string DecryptDescription(std::string_view field, std::string_view dataKey) {
    const std::size_t n = ScrambledLength(field);
    if (n == 0) return {};
    return Trimmed(DecryptString(field.substr(0, n), dataKey));
}

namespace {

// Overwrites text in place when it already has the length: a reused slot mostly held
// an item of the same record in the last build, and then nothing is reallocated.
void SetText(std::string& text, std::string_view from) {
    if (text.size() != from.size()) {
        text.assign(from);
        return;
    }
    if (!from.empty()) std::memcpy(text.data(), from.data(), from.size());
}

// The same for a fixed-width field, where the copy is a few moves.
template <std::size_t Width>
void SetField(std::string& text, const char* from) {
    if (text.size() != Width) {
        text.assign(from, Width);
        return;
    }
    std::memcpy(text.data(), from, Width);
}

// What the occurrence items of one record share, decoded once from its bytes.
struct SharedFields {
    const char* bytes;
    std::int32_t record;
    std::string_view text;
    std::string_view fontName;
    DayNumber firstDay;
    std::int16_t listPosition;
    bool timeFlag, repeatLimited, alarm, advance, specialFont;
    bool bold, italic, underline, strikethrough;
    std::int32_t repeatCount, advanceDays, fontColour, noteId;
    std::int64_t fontSize;
};

SharedFields ReadShared(const char* p, std::int32_t recordNumber, std::string_view plainText) {
    SharedFields f;
    f.bytes = p;
    f.record = recordNumber;
    f.text = plainText;
    // Only a name ending in a zero byte can be a font block never written.
    const std::string_view name(p + kEvFontName, kFontNameWidth);
    f.fontName = TrimView(name);
    if (!f.fontName.empty() && f.fontName.back() == '\0' && Assigned(name).empty()) f.fontName = {};
    f.firstDay = ReadLe32(p + kEvFirstDay);
    f.listPosition = ReadLe16(p + kEvListPosition);
    f.timeFlag = Flag(p + kEvTimeFlag);
    f.repeatLimited = Flag(p + kEvRepeatLimited);
    f.alarm = Flag(p + kEvAlarm);
    f.advance = Flag(p + kEvAdvance);
    f.specialFont = Flag(p + kEvSpecialFont);
    f.bold = Flag(p + kEvBold);
    f.italic = Flag(p + kEvItalic);
    f.underline = Flag(p + kEvUnderline);
    f.strikethrough = Flag(p + kEvStrikethrough);
    f.repeatCount = ReadLe32(p + kEvRepeatCount);
    f.advanceDays = ReadLe32(p + kEvAdvanceDays);
    f.fontColour = ReadLe32(p + kEvFontColour);
    f.noteId = ReadLe32(p + kEvNoteId);
    f.fontSize = ReadLe64(p + kEvFontSize);
    return f;
}

// Every field of the item, written into the slot's own buffers.
void FillShared(EventItem& item, const SharedFields& f, DayNumber day, std::int64_t shownFontSize) {
    const char* p = f.bytes;
    item.occurrenceDay = day;
    item.firstDay = f.firstDay;
    SetField<kDateTextWidth>(item.kind, p + kEvDateText);
    item.listPosition = f.listPosition;
    item.record = f.record;
    SetText(item.text, f.text);
    SetField<kFrequencyWidth>(item.frequency, p + kEvFrequency);
    item.timeFlag = f.timeFlag;
    SetField<kTimeWidth>(item.time, p + kEvTime);
    item.repeatLimited = f.repeatLimited;
    item.repeatCount = f.repeatCount;
    item.alarm = f.alarm;
    SetField<kAlarmLeadWidth>(item.alarmLead, p + kEvAlarmLead);
    item.advance = f.advance;
    item.advanceDays = f.advanceDays;
    item.specialFont = f.specialFont;
    item.fontColour = f.fontColour;
    item.noteId = f.noteId;
    item.storedFontSize = f.fontSize;
    item.shownFontSize = shownFontSize;
    EventFont& font = item.Font();
    SetText(font.name, f.fontName);
    font.size = shownFontSize;
    font.bold = f.bold;
    font.italic = f.italic;
    font.underline = f.underline;
    font.strikethrough = f.strikethrough;
}

}  // namespace

void FillOccurrenceItem(EventItem& item, const char* p, std::int32_t recordNumber, std::string_view plainText) {
    const SharedFields f = ReadShared(p, recordNumber, plainText);
    FillShared(item, f, 0, f.fontSize);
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
    SetText(item.kind, "remind");
    item.listPosition = 0;
    item.record = 0;
    // "Remind dd-Mon-yy text", written into the slot's buffer.
    constexpr std::size_t kHead = 7 + 9 + 1;
    item.text.resize(kHead + plainText.size());
    char* out = item.text.data();
    const Date date = DayNumberToDate(eventDay);
    const int yy = ((date.year % 100) + 100) % 100;
    const char* month = kMonthNames[((date.month - 1) % 12 + 12) % 12];
    const char head[kHead] = {'R',
                              'e',
                              'm',
                              'i',
                              'n',
                              'd',
                              ' ',
                              static_cast<char>('0' + date.day / 10 % 10),
                              static_cast<char>('0' + date.day % 10),
                              '-',
                              month[0],
                              month[1],
                              month[2],
                              '-',
                              static_cast<char>('0' + yy / 10),
                              static_cast<char>('0' + yy % 10),
                              ' '};
    std::memcpy(out, head, kHead);
    if (!plainText.empty()) std::memcpy(out + kHead, plainText.data(), plainText.size());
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

void EventStore::PrepareKeystream() {
    // The cipher starts its keystream afresh at every call, so every description is
    // scrambled with the same bytes: they are worked out once per key, not per record.
    if (keystreamReady_ && keystreamKey_ == dataKey_) return;
    keystream_.assign(kDescriptionWidth, '\0');
    cipher_.DecryptByte(keystream_, dataKey_);
    keystreamKey_ = dataKey_;
    keystreamReady_ = true;
}

void EventStore::Unscramble(const char* record) {
    const std::string_view field(record + kEvDescription, kDescriptionWidth);
    const std::size_t n = ScrambledLength(field);
    char plain[kDescriptionWidth];
    for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<char>(field[i] ^ keystream_[i]);
    SetText(plain_, TrimView(std::string_view(plain, n)));
}

namespace {

// The most days a repetition can advance, a calendar month counted as 31.
std::int64_t LongestStep(Frequency f) {
    switch (f) {
        case Frequency::Daily:
            return 1;
        case Frequency::Weekly:
            return 7;
        case Frequency::BiWeekly:
            return 14;
        case Frequency::Monthly:
            return 31;
        case Frequency::BiMonthly:
            return 62;
        case Frequency::Yearly:
            return 31 * 12;
        case Frequency::OnceOnly:
            break;
    }
    return 0;
}

// Whether repetitions of a record whose first date and its reminder lie before day
// first can reach it.
bool RepetitionsMayReach(const char* p, std::int64_t b, std::int64_t k, std::int64_t first) {
    const Frequency f = ParseFrequency(std::string_view(p + kEvFrequency, kFrequencyWidth));
    if (f == Frequency::OnceOnly) return false;
    if (ReadLe16(p + kEvRepeatLimited) == 0) return true;
    const std::int64_t count = ReadLe32(p + kEvRepeatCount);
    if (count <= 0) return false;
    const std::int64_t end = b + LongestStep(f) * count;  // no repetition lies later
    return std::max(end, end - k) >= first;
}

// False when the record has nothing in days first..last, told from its fields as cheaply
// as possible: most records of a long-kept file are one-off or ended long ago, and every
// paint judges them all. True leaves the decision to MonthOccurrences. Small, so that
// it inlines into the scans.
inline bool MayReachMonth(const char* p, std::int64_t first, std::int64_t last) {
    const std::int64_t b = ReadLe32(p + kEvFirstDay);
    const std::int64_t k = ReadLe16(p + kEvAdvance) != 0 ? ReadLe32(p + kEvAdvanceDays) : 0;
    // Each item is a date on or after the first date, or its reminder k days before.
    if (std::min(b, b - k) > last) return false;
    if (std::max(b, b - k) >= first) return true;
    // Only repetitions can reach the month. No repeating frequency starts with "O", and
    // only spaces are trimmed: "Once only" is told by its first byte.
    if (p[kEvFrequency] == 'O') return false;
    return RepetitionsMayReach(p, b, k, first);
}

}  // namespace

bool EventStore::BuildMonth(int month, int year, bool stepping) {
    const Date firstDate{year, month, 1};
    if (!firstDate.valid()) return false;
    RecordFile* file = storage_.eventsr();
    if (!file) return false;
    const DayNumber first = DateToDayNumber(firstDate);
    const DayNumber last = first + DaysInMonth(month, year) - 1;

    PrepareKeystream();
    spare_.clear();
    const bool ok = file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (EventRecordDeleted(bytes)) return true;
        if (!stepping && !MayReachMonth(bytes, first, last)) return true;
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
        const SharedFields shared = ReadShared(bytes, n, plain_);
        for (const Occurrence& o : found_) {
            if (o.reminder)
                FillReminderItem(spare_.nextSlot(), rule.first, plain_, o.eventDay, o.shown);
            else
                FillShared(spare_.nextSlot(), shared, o.shown, ShownFontSize(shared.fontSize, !o.repetition));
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
    PrepareKeystream();
    spare_.clear();
    const bool ok = file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (EventRecordDeleted(bytes)) return true;
        if (!MayReachMonth(bytes, today, today)) return true;  // no item of any kind falls today
        if (!OccursOn(RecurrenceRule::FromBytes(bytes), today)) return true;
        Unscramble(bytes);
        const SharedFields shared = ReadShared(bytes, n, plain_);
        FillShared(spare_.nextSlot(), shared, today, ShownFontSize(shared.fontSize, false));
        return true;
    });
    if (!ok) return false;
    std::swap(TodayEvents, spare_);
    return true;
}

bool EventStore::StillOurs(RecordFile& file, const EventItem& item) {
    if (item.record == 0) return true;
    std::string bytes;
    if (!file.read(item.record, bytes)) {
        storage_.folder().Fail("The event's record is no longer in " + file.path().string() + ".");
        return false;
    }
    // Another program deleted the event, or the file was replaced, since it was listed.
    if (bytes[0] == '*' || GetI32(bytes.data() + kEvFirstDay) != item.firstDay) {
        storage_.folder().Fail("The event was changed or deleted by another program; it was not saved.");
        return false;
    }
    return true;
}

EventRecord EventStore::RecordOf(const EventItem& item, bool trimText) const {
    EventRecord rec;
    rec.firstDay = item.firstDay;
    rec.listPosition = item.listPosition;
    rec.dateText = item.kind;
    const std::string text = trimText ? Trimmed(item.text) : item.text;
    rec.description = EncryptForStorage(text, dataKey_, kDescriptionWidth);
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

    // The record count and the record itself are read under the lock.
    WriteTransaction transaction(storage_.folder());
    if (!transaction.ok()) return EventWrite::Failed;
    RecordFile* file = storage_.eventsr();
    if (!file || !StillOurs(*file, item)) return EventWrite::Failed;
    // A new event is always appended; deleted records are never reused.
    const std::int32_t number = item.record != 0 ? item.record : file->count() + 1;
    if (!file->write(number, EncodeEventRecord(RecordOf(item, true))) || !transaction.Commit())
        return EventWrite::Failed;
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
    WriteTransaction transaction(storage_.folder());
    if (!transaction.ok()) return EventWrite::Failed;
    RecordFile* file = storage_.eventsr();
    if (!file || !StillOurs(*file, item)) return EventWrite::Failed;
    return file->write(item.record, EncodeEventRecord(rec)) && transaction.Commit() ? EventWrite::Written
                                                                                    : EventWrite::Failed;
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
    return DecryptStored(ReadDayText(storage, date, EventNoteKind(noteId), 0), dataKey);
}

bool WriteEventNote(Storage& storage, std::string_view dataKey, const Date& date, std::int32_t noteId,
                    std::string_view plainText) {
    return WriteDayText(storage, date, EventNoteKind(noteId), EncryptForStorage(plainText, dataKey));
}

}  // namespace velmora
