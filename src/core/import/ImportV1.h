#pragma once
// Import of the version 1.x files diary.dat (marks, Plan and Diary per day) and
// events.dat (events) into the record files.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/storage/Storage.h"

namespace velmora {

class DiaryDays;

inline constexpr char kOldDiaryFile[] = "diary.dat";
inline constexpr char kOldEventsFile[] = "events.dat";

// The folder part of a chosen file: the text before the last "/" or "\" (names that
// came from the old version use "\"); empty when there is none.
std::string ParentFolderText(std::string_view path);

// Old event kinds onto the frequencies: "Birthday", "Annual" -> "Yearly";
// "One Time", "Anniversary" -> "Once only"; others unchanged.
std::string MapOldEventKind(std::string_view kind);
// Holidays and kinds of three characters or fewer are not imported.
bool ImportsOldEventKind(std::string_view mappedKind);

// Every broken bar (0xA6) of an old text as CR LF.
std::string BrokenBarsToCrLf(std::string_view text);

struct ImportResult {
    bool ok = false;
    bool foundFiles = false;  // the folder held diary.dat or events.dat
    int marks = 0;            // mark records written
    int days = 0;             // Plan and Diary texts written
    int events = 0;           // event records written
    std::string error;        // file, line and reason when ok is false
};

// done and total measure the phase of file ("diary.dat" or "events.dat") in its bytes:
// reading it is the first half, writing what it holds the second.
using ImportProgress = std::function<void(std::string_view file, std::size_t done, std::size_t total)>;

// Runs the import on the old files of folder. Each phase reads its whole file before it
// writes anything, so a bad line stops the import with nothing of that file written;
// what an earlier phase wrote stays and is counted in the result. Running it again with
// the same files rewrites the same records and adds no events twice. days (optional) is
// the program's diary-day list, which grows with every Plan or Diary written.
ImportResult ImportVersion1(Storage& storage, std::string_view dataKey, const std::filesystem::path& folder,
                            DiaryDays* days = nullptr, const ImportProgress& progress = {});

// One message for the user: the reason, and what had been written before it stopped.
std::string ImportFailureMessage(const ImportResult& result);

}  // namespace velmora
