/*
 * Turns the diary marks, the daily body signs and the counted cycles into one CSV text.
 * ReadMarkedDays loads the marks from diaryr.db into a list in date order. CycleCsv merges that
 * list with the signs map by day number into the first table and puts the cycles in a second one.
 * ExportCsv reads both sources through Storage and SignsFile and hands the finished text to
 * WriteExportFile. Every row, the headers included, ends in CR LF.
 */
#include "core/export/CycleCsv.h"

#include <algorithm>
#include <map>

#include "core/calendar/Marks.h"
#include "core/signs/SignsFile.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/CodePage.h"
#include "core/storage/ExportFile.h"

namespace velmora {

bool ReadMarkedDays(Storage& storage, std::vector<MarkedDay>& days) {
    RecordFile* file = storage.diaryr();
    if (!file) return false;
    // Keyed by day number, so a later record of the same day overwrites an earlier one and the
    // list comes out in date order.
    std::map<DayNumber, MarkedDay> byDay;
    const bool ok = file->scan(1, [&](std::int32_t, const char* bytes) {
        const MarkRecord rec = DecodeMarkRecord(bytes);
        // Deleted records, and records whose day is not a calendar day, are passed over.
        if (rec.deleted || !IsCalendarDayNumber(rec.day)) return true;
        byDay[rec.day] = MarkedDay{DayNumberToDate(rec.day), rec.kind, Cp1252ToUtf8(TrimSpaces(rec.intercourse))};
        return true;
    });
    // The output vector is cleared only after a successful scan, so a failed read leaves the
    // caller's list as it was.
    if (!ok) return false;
    days.clear();
    // A record with no menstruation mark in the range kFirstDay to kLastDay and an empty
    // intercourse note holds nothing to export, so it is dropped.
    for (auto& [day, d] : byDay)
        if ((d.kind >= kFirstDay && d.kind <= kLastDay) || !d.intercourse.empty()) days.push_back(std::move(d));
    return true;
}

// Any kind other than the three menstruation marks gives an empty word, so a day with only an
// intercourse note has an empty mark column.
std::string MarkWord(int kind) {
    switch (kind) {
        case kFirstDay:
            return "first";
        case kMiddleDay:
            return "middle";
        case kLastDay:
            return "last";
        default:
            return {};
    }
}

// A value without a comma, quote, CR or LF is returned unchanged, the empty string included. Any
// other value is wrapped in quotes with each inner quote doubled: a"b,c becomes "a""b,c".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

namespace {

// Appends word(k) for each set bit k below count, with ";" between items. Bits 0 and 2 with count
// 3 give word(0);word(2). Bits at or above count are ignored.
std::string Joined(unsigned bits, int count, const char* (*word)(int)) {
    std::string out;
    for (int k = 0; k < count; ++k)
        if (bits >> k & 1u) out += (out.empty() ? "" : ";") + std::string(word(k));
    return out;
}

// Gives the thirteen sign columns in header order, from flow to pregnancy_test. Only the symptoms
// field goes through CsvField. An absent temperature or time gives an empty field.
std::string SignFields(const DaySigns& s, const SymptomNames& names) {
    std::string symptoms;
    // Bit k of the symptom mask stands for the user's own symptom names[k].
    for (int k = 0; k < kSymptomSlots; ++k)
        if (s.symptoms >> k & 1u) symptoms += (symptoms.empty() ? "" : ";") + names[static_cast<std::size_t>(k)];
    // The mucus category is derived from feel and seen together; when there is none, the field is
    // empty.
    const std::optional<int> category = MucusCategoryOf(s.feel, s.seen);
    return std::string(FlowWord(s.flow)) + "," + PainWord(s.pain) + "," +
           Joined(s.painSites, kPainSiteCount, PainSiteWord) + "," + Joined(s.moods, kMoodCount, MoodWord) + "," +
           CsvField(symptoms) + "," + (s.tempCentiC ? FormatTemperature(*s.tempCentiC) : "") + "," +
           (s.tempMinutes ? FormatTimeOfDay(*s.tempMinutes) : "") + "," + (s.tempDisturbed ? "yes" : "") + "," +
           FeelWord(s.feel) + "," + SeenWord(s.seen) + "," + (category ? MucusCategoryLabel(*category) : "") + "," +
           TestWord(s.lh) + "," + TestWord(s.pregnancy);
}

}  // namespace

std::string CycleCsv(const std::vector<MarkedDay>& days, const std::vector<CountedCycle>& cycles,
                     const std::map<DayNumber, DaySigns>& signs, const SymptomNames& names) {
    std::string out =
        "date,mark,intercourse,flow,pain,pain_sites,moods,symptoms,temperature_c,temperature_time,"
        "temperature_disturbed,mucus_feel,mucus_seen,mucus_category,lh_test,pregnancy_test\r\n";
    // Marked days and days with signs, merged by date.
    std::map<DayNumber, const MarkedDay*> marked;
    // Keyed back by day number so the marks can be merged with signs; two entries for one date
    // keep the later one.
    for (const MarkedDay& d : days) marked[DateToDayNumber(d.date)] = &d;
    // Union of both key sets: sorting and std::unique leave each day once, in ascending order.
    // Marked days 10 and 12 with sign days 12 and 15 give 10, 12, 15.
    std::vector<DayNumber> all;
    all.reserve(marked.size() + signs.size());
    for (const auto& [n, d] : marked) all.push_back(n);
    for (const auto& [n, s] : signs) all.push_back(n);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // A default DaySigns for days that have a mark but no signs, so every row has the same number
    // of columns.
    static const DaySigns kNone;
    for (DayNumber n : all) {
        const auto m = marked.find(n);
        const auto s = signs.find(n);
        out += FormatIsoDate(DayNumberToDate(n)) + ",";
        // A day without a mark gets two empty fields: one from the comma here and one from the
        // comma that starts the sign columns.
        if (m != marked.end())
            out += MarkWord(m->second->kind) + "," + CsvField(m->second->intercourse);
        else
            out += ",";
        out += "," + SignFields(s != signs.end() ? s->second : kNone, names) + "\r\n";
    }
    // An empty line ends the day table, followed by the header of the cycle table.
    out += "\r\ncycle_start,length,bleeding_days\r\n";
    for (const CountedCycle& c : cycles) {
        // A cycle with no counted bleeding gets an empty bleeding_days field rather than 0.
        out += FormatIsoDate(DayNumberToDate(c.start)) + "," + std::to_string(c.length) + "," +
               (c.bleeding > 0 ? std::to_string(c.bleeding) : std::string()) + "\r\n";
    }
    return out;
}

std::string ExportCsv(Storage& storage, const std::vector<CountedCycle>& cycles, const std::filesystem::path& file) {
    std::vector<MarkedDay> days;
    // If either read fails, its reason is returned and no file is written.
    if (!ReadMarkedDays(storage, days)) return "cannot read " + storage.file("diaryr.db").string();
    std::map<DayNumber, DaySigns> signs;
    SymptomNames names;
    SignsFile signsFile(storage);
    // The range from 1 January of year 1 to 31 December 9999 asks for every stored day of signs;
    // the symptom names must also be readable.
    if (!signsFile.ReadRange(DateToDayNumber(Date{1, 1, 1}), DateToDayNumber(Date{9999, 12, 31}), signs) ||
        !signsFile.ReadNames(names))
        return "cannot read " + signsFile.error();
    return WriteExportFile(file, CycleCsv(days, cycles, signs, names));
}

}  // namespace velmora
