#pragma once
// "Save as text": the file contents of the Diary and Note exports, as code-page bytes
// with CR LF line ends, and the save itself through an atomic replace.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

// Formats a date as the long date heading, in code-page bytes.
using LongDateFormat = std::function<std::string(const Date&)>;
// "Wednesday, March 5, 2003": the heading used when no locale format is given.
std::string EnglishLongDate(const Date& date);

inline constexpr int kSeparatorWidth = 60;

// Every line break (CR LF, lone LF or lone CR) written as CR LF.
std::string ToCrLf(std::string_view text);

// One diary record: long date, CR LF, the trimmed box text, CR LF.
// nullopt when the trimmed text is empty: then no file is written.
std::optional<std::string> DiaryOneRecordText(const Date& date, std::string_view boxText,
                                              const LongDateFormat& longDate = EnglishLongDate);
// One notebook page: letter, CR LF, the trimmed box text, CR LF; nullopt when empty.
std::optional<std::string> NoteOnePageText(std::string_view letter, std::string_view boxText);

// All pages of a notebook, pageText giving the decrypted stored page of a letter
// position: for each non-empty page CR LF, letter, CR LF, text, CR LF, CR LF and 60
// hyphens; then one CR LF (which is all an empty notebook gives).
std::string NoteAllPagesText(const std::function<std::string(int)>& pageText);

// All diary records. Days in calendar order; a day whose Diary and Plan are both empty
// is left out. Each day, as the notebook export separates its pages:
//   CR LF, long date, CR LF,
//   ["Diary:" CR LF, diary text, CR LF]   when the Diary is not empty
//   ["Plan:" CR LF, plan text, CR LF]     when the Plan is not empty
//   CR LF, 60 hyphens
// and after the last day one CR LF (all that a diary without records gives).
struct DiaryDayTexts {
    Date date;
    std::string diary;
    std::string plan;
};
std::string DiaryAllRecordsText(std::vector<DiaryDayTexts> days, const LongDateFormat& longDate = EnglishLongDate);

// Reads the stored texts for the exports (decrypted with the data key).
std::vector<DiaryDayTexts> ReadAllDiaryTexts(Storage& storage, std::string_view dataKey, const std::vector<Date>& days);
std::string ReadNotebookAllPagesText(Storage& storage, std::string_view dataKey, int notebook);

// Replaces file with bytes through a temporary file; empty on success, else a message
// naming the file and the reason.
std::string SaveTextFile(const std::filesystem::path& file, std::string_view bytes);

// The two "all" exports, read and written in one go; empty on success, else the message.
std::string ExportDiary(Storage& storage, std::string_view dataKey, const std::vector<Date>& days,
                        const std::filesystem::path& file, const LongDateFormat& longDate = EnglishLongDate);
std::string ExportNotebook(Storage& storage, std::string_view dataKey, int notebook, const std::filesystem::path& file);

}  // namespace velmora
