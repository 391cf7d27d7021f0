#include "core/calendar/Marks.h"

#include "core/storage/Bytes.h"

namespace velmora {

std::string TrimSpaces(std::string_view text) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

std::string FitIntercourse(std::string_view text) {
    std::string out(text.substr(0, kIntercourseWidth));
    out.resize(kIntercourseWidth, ' ');
    return out;
}

std::string EncodeMarkRecord(const MarkRecord& rec) {
    std::string r(kDiaryrLength, '\0');
    if (rec.deleted) r[0] = '*';
    PutI32(r.data() + 1, rec.day);
    PutText(r.data() + 5, 8, rec.dateText);
    PutText(r.data() + 13, kIntercourseWidth, rec.intercourse);
    PutI32(r.data() + 43, rec.kind);
    return r;
}

MarkRecord DecodeMarkRecord(const char* bytes) {
    MarkRecord rec;
    rec.deleted = bytes[0] == '*';
    rec.day = GetI32(bytes + 1);
    rec.dateText.assign(bytes + 5, 8);
    rec.intercourse.assign(bytes + 13, kIntercourseWidth);
    rec.kind = GetI32(bytes + 43);
    return rec;
}

std::int16_t StoredMarkKind(const char* bytes) {
    const std::int32_t kind = GetI32(bytes + 43);
    return kind >= kNoMark && kind <= kLastDay ? static_cast<std::int16_t>(kind) : std::int16_t{kNoMark};
}

MonthMarks::MonthMarks() = default;

void MonthMarks::clearForecast() {
    for (auto& d : days_) d.future = d.fertile = d.ovulation = false;
}

bool MonthMarks::LoadMonthMarks(Storage& storage, int month, int year) {
    RecordFile* file = storage.diaryr();
    if (!file) return false;
    // Reset in place: the strings keep their buffers, as this runs on every month switch.
    for (auto& d : days_) {
        d.day = -1;
        d.dateText.clear();
        d.record = 0;
        d.intercourse.assign(kIntercourseWidth, ' ');
        d.kind = 0;
        d.future = d.fertile = d.ovulation = false;
        d.status.clear();
    }
    const Date first{year, month, 1};
    if (!first.valid()) return false;
    // Compare day numbers with the month's range: no date arithmetic per record.
    const DayNumber from = DateToDayNumber(first), to = from + DaysInMonth(month, year);
    bool ok = file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (bytes[0] == '*') return true;
        const DayNumber day = GetI32(bytes + 1);
        if (day < from || day >= to) return true;
        const Date date{year, month, static_cast<int>(day - from) + 1};
        DayMarks& e = days_[date.day];
        e.record = n;
        e.day = day;
        e.dateText = FormatDMonY(date);
        e.intercourse.assign(bytes + 13, kIntercourseWidth);
        e.kind = StoredMarkKind(bytes);
        return true;
    });
    month_ = month;
    year_ = year;
    return ok;
}

namespace {

// The day's record as the file holds it now: the last live record of the day, as the
// month load finds it. 0 when there is none.
std::int32_t CurrentRecordOf(RecordFile& file, DayNumber day, DayMarks* into) {
    std::int32_t found = 0;
    file.scan(1, [&](std::int32_t n, const char* bytes) {
        if (bytes[0] == '*' || GetI32(bytes + 1) != day) return true;
        found = n;
        if (into) {
            into->intercourse.assign(bytes + 13, kIntercourseWidth);
            into->kind = StoredMarkKind(bytes);
        }
        return true;
    });
    return found;
}

}  // namespace

bool MonthMarks::SaveMark(Storage& storage, const Date& date) {
    if (date.day < 1 || date.day > 31 || !date.valid()) return false;
    DayMarks& e = days_[date.day];
    MarkRecord rec;
    rec.day = DateToDayNumber(date);
    rec.dateText = FormatMdy(date);
    rec.intercourse = e.intercourse;
    rec.kind = e.kind;
    const std::string bytes = EncodeMarkRecord(rec);
    {
        // A record that already holds these bytes needs no write. In a read-only folder a
        // record that reads the same (the date text is written, never read) needs none
        // either: closing the window on a marked day then has nothing to complain of.
        ReadSession session(storage.folder());
        RecordFile* file = session.ok() ? storage.diaryr() : nullptr;
        const std::int32_t current = file ? CurrentRecordOf(*file, rec.day, nullptr) : 0;
        std::string stored;
        auto readsTheSame = [&] {
            return stored.compare(0, 5, bytes, 0, 5) == 0 && stored.compare(13, 34, bytes, 13, 34) == 0;
        };
        if (current != 0 && file->read(current, stored) &&
            (stored == bytes || (storage.folder().readOnly() && readsTheSame()))) {
            e.day = rec.day;
            e.record = current;
            if (e.dateText.empty()) e.dateText = FormatDMonY(date);
            return true;
        }
    }
    // The record is found under the lock: another process may have added or written the
    // day's record since the month was loaded.
    WriteTransaction transaction(storage.folder());
    if (!transaction.ok()) return false;
    RecordFile* file = storage.diaryr();
    if (!file) return false;
    e.day = rec.day;
    const std::int32_t current = CurrentRecordOf(*file, e.day, nullptr);
    const std::int32_t target = current != 0 ? current : file->count() + 1;
    if (!file->write(target, bytes) || !transaction.Commit()) return false;
    e.record = target;
    if (e.dateText.empty()) e.dateText = FormatDMonY(date);
    return true;
}

template <class Apply>
bool MonthMarks::Change(Storage& storage, const Date& date, Apply apply) {
    if (!date.valid()) return false;
    WriteTransaction transaction(storage.folder());
    if (!transaction.ok()) return false;
    if (month_ != date.month || year_ != date.year) {
        if (!LoadMonthMarks(storage, date.month, date.year)) return false;
    } else if (RecordFile* file = storage.diaryr()) {
        // The change applies to the day as stored now, not as it was loaded.
        DayMarks& e = days_[date.day];
        e.record = CurrentRecordOf(*file, DateToDayNumber(date), &e);
        if (e.record == 0) {
            e.intercourse.assign(kIntercourseWidth, ' ');
            e.kind = 0;
        }
    }
    apply(days_[date.day]);
    return SaveMark(storage, date) && transaction.Commit();
}

bool MonthMarks::SetKind(Storage& storage, const Date& date, int kind) {
    if (kind < 0 || kind > 3) return false;
    return Change(storage, date, [&](DayMarks& e) { e.kind = static_cast<std::int16_t>(kind); });
}

bool MonthMarks::ToggleKind(Storage& storage, const Date& date, int kind) {
    if (kind < 1 || kind > 3) return false;
    return Change(storage, date, [&](DayMarks& e) { e.kind = static_cast<std::int16_t>(e.kind == kind ? 0 : kind); });
}

bool MonthMarks::SetIntercourse(Storage& storage, const Date& date, std::string_view text) {
    return Change(storage, date, [&](DayMarks& e) { e.intercourse = FitIntercourse(text); });
}

bool MonthMarks::ToggleIntercourse(Storage& storage, const Date& date) {
    return Change(storage, date,
                  [](DayMarks& e) { e.intercourse = FitIntercourse(TrimSpaces(e.intercourse).empty() ? "1" : ""); });
}

}  // namespace velmora
