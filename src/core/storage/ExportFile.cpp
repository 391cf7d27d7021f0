#include "core/storage/ExportFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "core/storage/AtomicFile.h"
#include "core/storage/Folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Names of the program's own files (and of what other versions and the storage layer put
// beside them): exporting to one would overwrite or make a data file. Other files directly
// in the folder are the user's own, an earlier export for one, and may be replaced.
bool IsDataFileName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* prefix :
         {"diarym", "diaryr", "eventsr", "notem", "velmora.", "calendar.ini", "evendesc", "bodysigns"})
        if (name.rfind(prefix, 0) == 0) return true;
    for (const char* resource : {"back.jpg", "alarm.wav", "heartg.gif", "heartgb.gif"})
        if (name == resource) return true;
    // Album pictures "im" + ddmmyy + ".vwc", and the day pictures "1.jpg" to "31.jpg".
    if (name.size() == 12 && name.rfind("im", 0) == 0 && name.ends_with(".vwc")) return true;
    const std::size_t digits = name.find_first_not_of("0123456789");
    return digits >= 1 && digits <= 2 && name.substr(digits) == ".jpg";
}

fs::path Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? fs::absolute(p).lexically_normal() : c;
}

bool Inside(const fs::path& path, const fs::path& dir) {
    auto d = dir.begin(), p = path.begin();
    for (; d != dir.end(); ++d, ++p)
        if (p == path.end() || *p != *d) return false;
    return true;
}

// The same file as one of the folder's data files or a file of its subfolders (a hard
// link is a second name of the same file).
bool SameFileAsDataIn(const struct stat& target, const fs::path& dir) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it.depth() == 0 && !IsDataFileName(it->path().filename().string())) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
            return true;
    }
    return false;
}

}  // namespace

std::string ExportTargetProblem(const fs::path& target, const std::vector<fs::path>& dataDirs) {
    if (target.empty()) return "No file name was given.";
    const fs::path resolved = Canonical(target);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    for (const fs::path& dir : dataDirs) {
        const fs::path data = Canonical(dir);
        std::string refusal = "cannot write " + target.string() + ": it is a file of the data folder " + data.string() +
                              "; choose a file outside it";
        if (exists && SameFileAsDataIn(st, data)) return refusal;
        // A link into the folder, or a name there that the program takes for its own.
        if (Inside(resolved, data) && (IsDataFileName(resolved.filename().string()) || resolved.parent_path() != data))
            return refusal;
        if (resolved == data) return refusal;
    }
    return {};
}

std::string WriteExportFile(const fs::path& target, std::string_view bytes) {
    if (std::string why = ExportTargetProblem(target, Folder::OpenFolders()); !why.empty()) return why;
    return WriteFileAtomically(target, bytes);
}

}  // namespace velmora
