/*
 * Picks the folder that holds the data files and makes it readable by its owner only.
 * ResolveDataFolder tries a fixed order of candidates and, unless create is false, hands the
 * choice to CreatePrivateFolder. That function creates the missing parents first, so only the last
 * folder's own mkdir carries mode 0700.
 */
#include "core/settings/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace velmora {

bool CreatePrivateFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    // An existing folder is accepted as it is; its mode is not changed.
    if (std::filesystem::is_directory(dir, ec)) return true;
    // Errors making the parents are ignored; the mkdir result below decides. The second
    // is_directory check accepts a folder that another process made between the check and the
    // mkdir.
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    // Made private at once: other users may not even list the names of the user's files.
    return ::mkdir(dir.c_str(), 0700) == 0 || std::filesystem::is_directory(dir, ec);
}

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& executableDir, bool create) {
    std::error_code ec;
    std::filesystem::path dir;
    // An empty given path counts as not given.
    if (given && !given->empty()) {
        dir = *given;
    } else if (!executableDir.empty() && ::access(executableDir.c_str(), W_OK) == 0 &&
               (std::filesystem::exists(executableDir / "diarym.db", ec) ||
                std::filesystem::exists(executableDir / "diaryr.db", ec))) {
        // A writable executable folder that holds neither data file is passed over, so a fresh
        // install keeps its data in the user's folders.
        dir = executableDir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = std::filesystem::path(xdg) / "velmora";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".local" / "share" / "velmora";
    } else {
        // Used when neither variable is set; if current_path fails, the result is the relative
        // path "velmora-data".
        dir = std::filesystem::current_path(ec) / "velmora-data";
    }
    // The result of CreatePrivateFolder is not checked: the path is returned either way.
    if (create) CreatePrivateFolder(dir);
    return dir;
}

}  // namespace velmora
