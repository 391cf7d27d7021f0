#include "core/backup/BackupFiles.h"

#include <algorithm>
#include <array>

#include "core/storage/Folder.h"
#include "core/storage/Journal.h"

namespace velmora {
namespace {

// The one list of names that are never copied. Whatever else the folder holds (record
// files, settings, suggestions, album and picture files, the files of another backend)
// is data.
constexpr std::array<std::string_view, 4> kNeverBackedUp = {kLockFile, kJournalFile, "velmora", "velmora-cli"};

}  // namespace

bool IsBackedUpName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;  // temporary files of atomic writes
    if (name.find_first_of("\n\r/") != std::string_view::npos) return false;
    if (name.ends_with(".velmora-restore")) return false;  // a rollback's temporary file
    return std::find(kNeverBackedUp.begin(), kNeverBackedUp.end(), name) == kNeverBackedUp.end();
}

std::vector<std::string> BackedUpFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
        std::string name = it->path().filename().string();
        if (IsBackedUpName(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmora
