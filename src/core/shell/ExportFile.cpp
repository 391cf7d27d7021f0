#include "core/shell/ExportFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "core/shell/AtomicFile.h"
#include "core/storage/Folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Names the program gives its own files: exporting to one of them would make a data file.
bool IsDataFileName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const kNames[] = {"diarym.db", "diaryr.db", "eventsr.db", "notem.db", "calendar.ini",
                                         "evendesc.txt", "velmora.lock", "velmora.journal"};
    for (const char* n : kNames)
        if (name == n) return true;
    // Album pictures: "im" + ddmmyy + ".vwc".
    return name.size() == 12 && name.rfind("im", 0) == 0 && name.ends_with(".vwc");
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

// The same file as one of the folder's (its own files and those of its subfolders: a
// hard link is a second name of the same file).
bool SameFileAsOneIn(const struct stat& target, const fs::path& dir) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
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
        const std::string refusal =
            "cannot write " + target.string() + ": it is a file of the data folder " + data.string() +
            "; choose a file outside it";
        if (exists && SameFileAsOneIn(st, data)) return refusal;
        // A link into the folder, or a new name there that the program would take for its own.
        if (Inside(resolved, data) && (exists || IsDataFileName(resolved.filename().string()) ||
                                       resolved.parent_path() != data))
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
