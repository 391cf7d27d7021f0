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
        e.kind = static_cast<std::int16_t>(GetI32(bytes + 43));
        return true;
    });
    month_ = month;
    year_ = year;
    return ok;
}

bool MonthMarks::SaveMark(Storage& storage, const Date& date) {
    if (date.day < 1 || date.day > 31 || !date.valid()) return false;
    RecordFile* file = storage.diaryr();
    if (!file) return false;
    DayMarks& e = days_[date.day];
    e.day = DateToDayNumber(date);
    MarkRecord rec;
    rec.day = e.day;
    rec.dateText = FormatMdy(date);
    rec.intercourse = e.intercourse;
    rec.kind = e.kind;
    const std::int32_t target = e.record != 0 ? e.record : file->count() + 1;
    if (!file->write(target, EncodeMarkRecord(rec))) return false;
    e.record = target;
    if (e.dateText.empty()) e.dateText = FormatDMonY(date);
    return true;
}

namespace {
// The change operations act on the loaded month; a date elsewhere loads its month first.
bool EnsureMonth(MonthMarks& marks, Storage& storage, const Date& date) {
    if (marks.month() == date.month && marks.year() == date.year) return true;
    return marks.LoadMonthMarks(storage, date.month, date.year);
}
}  // namespace

bool MonthMarks::SetKind(Storage& storage, const Date& date, int kind) {
    if (kind < 0 || kind > 3 || !date.valid() || !EnsureMonth(*this, storage, date)) return false;
    days_[date.day].kind = static_cast<std::int16_t>(kind);
    return SaveMark(storage, date);
}

bool MonthMarks::ToggleKind(Storage& storage, const Date& date, int kind) {
    if (kind < 1 || kind > 3 || !date.valid() || !EnsureMonth(*this, storage, date)) return false;
    DayMarks& e = days_[date.day];
    e.kind = static_cast<std::int16_t>(e.kind == kind ? 0 : kind);
    return SaveMark(storage, date);
}

bool MonthMarks::SetIntercourse(Storage& storage, const Date& date, std::string_view text) {
    if (!date.valid() || !EnsureMonth(*this, storage, date)) return false;
    days_[date.day].intercourse = FitIntercourse(text);
    return SaveMark(storage, date);
}

bool MonthMarks::ToggleIntercourse(Storage& storage, const Date& date) {
    if (!date.valid() || !EnsureMonth(*this, storage, date)) return false;
    DayMarks& e = days_[date.day];
    e.intercourse = FitIntercourse(TrimSpaces(e.intercourse).empty() ? "1" : "");
    return SaveMark(storage, date);
}

}  // namespace velmora
