/*
 * Checks single records of the four record files against the values their fields may hold, and
 * appends one sentence per fault to the caller's list. Every check starts with the status flag and
 * stops at a deleted record. Day fields must be calendar day numbers, kind and key words must come
 * from fixed lists, and event yes/no fields must hold 0, -1 or 1. Fields that depend on a flag,
 * such as the alarm lead or the repeat count, are checked only when that flag is set.
 */
#include "core/check/RecordChecks.h"

#include <cstdio>
#include <string_view>

#include "core/events/Alarm.h"
#include "core/events/EventChecks.h"
#include "core/events/EventRecord.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/Bytes.h"
#include "core/storage/DayNumber.h"
#include "core/storage/TextChain.h"

namespace velmora {
namespace {

// Longer than the calendar (years 1 to 9999) is never a real count of days.
constexpr std::int32_t kCalendarDays = 3652059;

// A zero byte (never assigned), a blank, or "*" (deleted).
bool CheckFlag(const char* rec, std::vector<std::string>& problems) {
    // Returns false only for a deleted record. An unknown flag is reported, but the rest of that
    // record is still checked.
    const unsigned char flag = static_cast<unsigned char>(rec[0]);
    if (flag == 0 || flag == ' ' || flag == '*') return flag != '*';
    char buf[64];
    std::snprintf(buf, sizeof buf, "unknown status flag 0x%02X", flag);
    problems.emplace_back(buf);
    return true;
}

void CheckDay(const char* field, const char* what, std::vector<std::string>& problems) {
    const DayNumber day = GetI32(field);
    if (!IsCalendarDayNumber(day))
        problems.push_back(std::string(what) + " " + std::to_string(day) + " is no date of the calendar");
}

// The field as text for a message: printable characters kept, others as "?".
std::string Shown(std::string_view field) {
    // The message quotes the text as TrimView returns it, with control characters and 0x7F shown
    // as "?".
    std::string out(TrimView(field));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

bool IsDigits(std::string_view s) {
    // An empty word is no number, so a blank kind is not taken for an event's note.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void CheckEventFlag(const char* rec, int offset, const char* name, std::vector<std::string>& problems) {
    const std::int16_t v = GetI16(rec + offset);
    // -1 is true as stored; 1 is read as true as well.
    if (v != 0 && v != -1 && v != 1)
        problems.push_back(std::string(name) + " holds " + std::to_string(v) + ", not a yes or no");
}

void CheckWholeDays(std::int32_t value, const char* name, std::vector<std::string>& problems) {
    // Accepts 0 to kCalendarDays. For example, -1 or 3652060 is reported.
    if (value < 0 || value > kCalendarDays)
        problems.push_back(std::string(name) + " " + std::to_string(value) + " is out of range");
}

}  // namespace

void CheckDayRecord(const char* rec, std::vector<std::string>& problems) {
    if (!CheckFlag(rec, problems)) return;
    CheckDay(rec + 1, "day number", problems);
    const std::string kind = NormalizeKind(std::string_view(rec + 13, 20));
    // The words must match exactly, so "PLANN" and "PLAN" are two separate kinds, not prefixes of
    // each other.
    static const std::string_view kKinds[] = {"DIARY", "PLAN", "IMAGECOMMENT", "IMAGE", "IMAGECR", "DIARYFSI", "PLANN"};
    bool known = IsDigits(kind);  // an event's note, keyed by its number
    for (std::string_view k : kKinds) known = known || kind == k;
    if (!known) problems.push_back("unknown kind word \"" + Shown(std::string_view(rec + 13, 20)) + "\"");
}

void CheckMarkRecord(const char* rec, std::vector<std::string>& problems) {
    if (!CheckFlag(rec, problems)) return;
    CheckDay(rec + 1, "day number", problems);
    const std::int32_t kind = GetI32(rec + 43);
    // The mark kind is read from offset 43 and must be 0 to 3.
    if (kind < 0 || kind > 3) problems.push_back("mark kind " + std::to_string(kind) + " is not 0 to 3");
}

void CheckEventRecord(const char* rec, std::vector<std::string>& problems) {
    if (!CheckFlag(rec, problems)) return;
    CheckDay(rec + kEvFirstDay, "first day", problems);
    const std::string_view frequency = TrimView(std::string_view(rec + kEvFrequency, kFrequencyWidth));
    // An all-blank or all-zero frequency field counts as none and passes. Any other value must
    // equal one of kFrequencies after trimming.
    bool known = frequency.empty() || frequency.find_first_not_of('\0') == std::string_view::npos;
    for (std::string_view f : kFrequencies) known = known || frequency == f;
    if (!known) problems.push_back("unknown frequency \"" + Shown(frequency) + "\"");
    CheckEventFlag(rec, kEvTimeFlag, "time flag", problems);
    CheckEventFlag(rec, kEvRepeatLimited, "repeat flag", problems);
    CheckEventFlag(rec, kEvAlarm, "alarm flag", problems);
    CheckEventFlag(rec, kEvAdvance, "advance flag", problems);
    CheckEventFlag(rec, kEvSpecialFont, "special font flag", problems);
    const std::string_view time(rec + kEvTime, kTimeWidth);
    // The time field is checked only when the time flag or the alarm flag is set. With both clear,
    // its content is ignored.
    if ((GetI16(rec + kEvTimeFlag) != 0 || GetI16(rec + kEvAlarm) != 0) && !IsClockTime(time))
        problems.push_back("time \"" + Shown(time) + "\" is no time of day");
    // The repeat count is checked only when the repeat flag marks the repeat as limited.
    if (GetI16(rec + kEvRepeatLimited) != 0) CheckWholeDays(GetI32(rec + kEvRepeatCount), "repeat count", problems);
    const std::string_view lead(rec + kEvAlarmLead, kAlarmLeadWidth);
    // The lead is checked only for an event with its alarm flag set, and it must be accepted by
    // ParseAlarmLead after trimming.
    if (GetI16(rec + kEvAlarm) != 0 && !ParseAlarmLead(TrimView(lead)))
        problems.push_back("alarm lead \"" + Shown(lead) + "\" is not a lead time");
    if (GetI16(rec + kEvAdvance) != 0) CheckWholeDays(GetI32(rec + kEvAdvanceDays), "advance days", problems);
    // The style flags and font size are checked only when the special font flag is set.
    if (GetI16(rec + kEvSpecialFont) != 0) {
        for (auto [offset, name] : {std::pair{kEvBold, "bold flag"},
                                    {kEvItalic, "italic flag"},
                                    {kEvUnderline, "underline flag"},
                                    {kEvStrikethrough, "strikethrough flag"}})
            CheckEventFlag(rec, offset, name, problems);
        // Read as a 64-bit number from the record's bytes. For example, 12 points is stored as
        // 120000, and anything above 100000000 is reported.
        const std::int64_t size = ReadLe64(rec + kEvFontSize);
        // Points x 10000; a font is at most a few hundred points.
        if (size < 0 || size > 10000LL * 10000) problems.push_back("font size is out of range");
    }
    // Only a negative note number is reported; 0 passes.
    if (GetI32(rec + kEvNoteId) < 0)
        problems.push_back("note number " + std::to_string(GetI32(rec + kEvNoteId)) + " is negative");
}

void CheckNoteRecord(const char* rec, std::vector<std::string>& problems) {
    if (!CheckFlag(rec, problems)) return;
    const std::int32_t notebook = GetI32(rec + 1);
    // An out-of-range notebook ends the check, since the list of allowed keys depends on the
    // notebook.
    if (notebook < 0 || notebook > kNotebookCount) {
        problems.push_back("notebook number " + std::to_string(notebook) + " is not 0 to 20");
        return;
    }
    const std::string key = NormalizeKind(std::string_view(rec + 5, kNoteKeyWidth));
    // Notebook 0 may hold only the key "FSI". Other notebooks may hold "CAPT", "LPOS" or a single
    // capital letter from A to Z.
    const bool known = notebook == 0
                           ? key == "FSI"
                           : key == "CAPT" || key == "LPOS" || (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z');
    if (!known) problems.push_back("unknown key \"" + Shown(std::string_view(rec + 5, kNoteKeyWidth)) + "\"");
}

}  // namespace velmora
