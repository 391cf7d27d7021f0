#include "core/export/CycleCsv.h"

#include <algorithm>
#include <map>

#include "core/calendar/Marks.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/ExportFile.h"
#include "core/storage/CodePage.h"

namespace velmora {

bool ReadMarkedDays(Storage& storage, std::vector<MarkedDay>& days) {
    RecordFile* file = storage.diaryr();
    if (!file) return false;
    std::map<DayNumber, MarkedDay> byDay;
    const bool ok = file->scan(1, [&](std::int32_t, const char* bytes) {
        const MarkRecord rec = DecodeMarkRecord(bytes);
        if (rec.deleted || !IsCalendarDayNumber(rec.day)) return true;
        byDay[rec.day] = MarkedDay{DayNumberToDate(rec.day), rec.kind, Cp1252ToUtf8(TrimSpaces(rec.intercourse))};
        return true;
    });
    if (!ok) return false;
    days.clear();
    for (auto& [day, d] : byDay)
        if ((d.kind >= kFirstDay && d.kind <= kLastDay) || !d.intercourse.empty()) days.push_back(std::move(d));
    return true;
}

std::string MarkWord(int kind) {
    switch (kind) {
        case kFirstDay: return "first";
        case kMiddleDay: return "middle";
        case kLastDay: return "last";
        default: return {};
    }
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

std::string CycleCsv(const std::vector<MarkedDay>& days, const std::vector<CountedCycle>& cycles) {
    std::string out = "date,mark,intercourse\r\n";
    for (const MarkedDay& d : days)
        out += FormatIsoDate(d.date) + "," + MarkWord(d.kind) + "," + CsvField(d.intercourse) + "\r\n";
    out += "\r\ncycle_start,length,bleeding_days\r\n";
    for (const CountedCycle& c : cycles) {
        out += FormatIsoDate(DayNumberToDate(c.start)) + "," + std::to_string(c.length) + "," +
               (c.bleeding > 0 ? std::to_string(c.bleeding) : std::string()) + "\r\n";
    }
    return out;
}

std::string ExportCsv(Storage& storage, const std::vector<CountedCycle>& cycles, const std::filesystem::path& file) {
    std::vector<MarkedDay> days;
    if (!ReadMarkedDays(storage, days)) return "cannot read " + storage.file("diaryr.db").string();
    return WriteExportFile(file, CycleCsv(days, cycles));
}

}  // namespace velmora
