/*
 * Produces the bytes of the Diary and Note text exports and writes them out. Every text goes
 * through ToCrLf, texts that are empty after trimming are skipped, and the all-texts forms end
 * each entry with a line of kSeparatorWidth hyphens. ReadAllDiaryTexts and
 * ReadNotebookAllPagesText gather the decrypted texts from storage. ExportDiary and ExportNotebook
 * chain reading, formatting and SaveTextFile.
 */
#include "core/diary/TextExport.h"

#include <algorithm>

#include "core/crypto/clsR.h"
#include "core/diary/DiarySearch.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/ExportFile.h"
#include "core/storage/Trim.h"

namespace velmora {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Built once and shared; it has no line end of its own, so the next entry's leading CR LF or the
// final one closes it.
const std::string& Separator() {
    static const std::string line(kSeparatorWidth, '-');
    return line;
}

}  // namespace

std::string EnglishLongDate(const Date& date) {
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    if (!date.valid()) return {};
    // The tables assume Weekday gives 1 for Sunday through 7 for Saturday, and that month runs 1
    // to 12.
    return std::string(kDays[Weekday(date) - 1]) + ", " + kMonths[date.month - 1] + " " + std::to_string(date.day) +
           ", " + std::to_string(date.year);
}

std::string ToCrLf(std::string_view text) {
    std::string out;
    // Allows one extra byte per 16 for lone breaks that grow to two bytes; needing more simply
    // reallocates.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Example: "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd"; the CR LF pair is consumed as one
        // break so it does not double.
        if (c == '\r') {
            out += kCrLf;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> DiaryOneRecordText(const Date& date, std::string_view boxText,
                                              const LongDateFormat& longDate) {
    std::string_view text = TrimBlanks(boxText);
    if (text.empty()) return std::nullopt;
    std::string out = longDate(date);
    out += kCrLf;
    out += ToCrLf(text);
    out += kCrLf;
    return out;
}

std::optional<std::string> NoteOnePageText(std::string_view letter, std::string_view boxText) {
    std::string_view text = TrimBlanks(boxText);
    if (text.empty()) return std::nullopt;
    std::string out(letter);
    out += kCrLf;
    out += ToCrLf(text);
    out += kCrLf;
    return out;
}

std::string NoteAllPagesText(const std::function<std::string(int)>& pageText) {
    std::string out;
    for (int letter = 0; letter < kLetterCount; ++letter) {
        std::string text = pageText(letter);
        if (TrimBlanks(text).empty()) continue;
        out += kCrLf;
        out += LetterAt(letter);
        out += kCrLf;
        // The page is written as stored, untrimmed; trimming only decides whether it is skipped,
        // unlike the diary export, which writes trimmed texts.
        out += ToCrLf(text);
        out += kCrLf;
        out += kCrLf;
        out += Separator();
    }
    out += kCrLf;
    return out;
}

std::string DiaryAllRecordsText(std::vector<DiaryDayTexts> days, const LongDateFormat& longDate) {
    // Sorting a by-value copy leaves the caller's list alone; two entries for one date would both
    // be written, in their given order.
    std::stable_sort(days.begin(), days.end(),
                     [](const DiaryDayTexts& a, const DiaryDayTexts& b) { return a.date < b.date; });
    std::string out;
    for (const DiaryDayTexts& day : days) {
        std::string_view diary = TrimBlanks(day.diary);
        std::string_view plan = TrimBlanks(day.plan);
        if (diary.empty() && plan.empty()) continue;
        out += kCrLf;
        out += longDate(day.date);
        out += kCrLf;
        if (!diary.empty()) {
            out += "Diary:";
            out += kCrLf;
            out += ToCrLf(diary);
            out += kCrLf;
        }
        if (!plan.empty()) {
            out += "Plan:";
            out += kCrLf;
            out += ToCrLf(plan);
            out += kCrLf;
        }
        out += kCrLf;
        out += Separator();
    }
    out += kCrLf;
    return out;
}

std::vector<DiaryDayTexts> ReadAllDiaryTexts(Storage& storage, std::string_view dataKey,
                                             const std::vector<Date>& days) {
    // Sorting and removing duplicates reads each date once, in calendar order, whatever order days
    // comes in.
    std::vector<Date> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    DiaryTextReader reader(storage, std::string(dataKey));
    std::vector<DiaryDayTexts> out;
    out.reserve(sorted.size());
    // One session for all the days: the folder is locked and looked at once, not per text.
    ReadSession session(storage.folder());
    for (const Date& d : sorted) out.push_back({d, reader.diary(d), reader.plan(d)});
    return out;
}

std::string ReadNotebookAllPagesText(Storage& storage, std::string_view dataKey, int notebook) {
    return NoteAllPagesText([&](int letter) { return ReadNotePage(storage, dataKey, notebook, LetterAt(letter)); });
}

std::string SaveTextFile(const std::filesystem::path& file, std::string_view bytes) {
    // An empty path is reported as a failure message instead of being passed on.
    if (file.empty()) return "No file name was given.";
    return WriteExportFile(file, bytes);
}

std::string ExportDiary(Storage& storage, std::string_view dataKey, const std::vector<Date>& days,
                        const std::filesystem::path& file, const LongDateFormat& longDate) {
    return SaveTextFile(file, DiaryAllRecordsText(ReadAllDiaryTexts(storage, dataKey, days), longDate));
}

std::string ExportNotebook(Storage& storage, std::string_view dataKey, int notebook,
                           const std::filesystem::path& file) {
    return SaveTextFile(file, ReadNotebookAllPagesText(storage, dataKey, notebook));
}

}  // namespace velmora
