#include "core/storage/SealedFolder.h"

#include <sys/stat.h>

#include <algorithm>

namespace velmora {
namespace {

constexpr const char* kRecordFiles[] = {"diarym.db", "diaryr.db", "eventsr.db", "notem.db"};
// The settings layer's private.ini (kPrivateSettingsFile), named here so that the record
// engine does not reach up to the settings.
constexpr const char* kPrivateSettings = "private.ini";
// The state of what was published to a calendar server (core/publish's kPublishStateFile).
constexpr const char* kPublishState = "publish.state";
// The body signs' side file (core/signs).
constexpr const char* kBodySigns = "bodysigns.db";

bool IsAlbumName(std::string_view name) {
    // "im" + ddmmyy + ".vwc"
    if (name.size() != 12 || name.substr(0, 2) != "im" || name.substr(8) != ".vwc") return false;
    return std::all_of(name.begin() + 2, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool HasVault(const std::filesystem::path& dir) {
    struct stat st {};
    return ::stat((dir / kVaultFile).c_str(), &st) == 0;
}

bool IsVaultFileName(std::string_view name) {
    for (const char* r : kRecordFiles)
        if (name == r) return true;
    return name == "evendesc.txt" || name == kPrivateSettings || name == kPublishState || name == kBodySigns ||
           IsAlbumName(name);
}

std::vector<std::string> VaultFileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names(std::begin(kRecordFiles), std::end(kRecordFiles));
    // A vault always has its private settings, so that removing them is noticed.
    if (HasVault(dir)) names.push_back(kPrivateSettings);
    std::error_code ec;
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (IsVaultFileName(name) && std::find(names.begin(), names.end(), name) == names.end() &&
            entry.is_regular_file(ec))
            others.push_back(name);
    }
    std::sort(others.begin(), others.end());
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

}  // namespace velmora
