#pragma once
// Which files of a data folder a backup holds: every regular file present, as it is on
// disk (so a folder kept by another backend is copied in its own form), except what
// only the storage layer uses and what never is data.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* kBackupsFolder = "backups";

// False for the lock and the journal, temporary files, the programs themselves (a
// portable folder holds them) and names a manifest line cannot hold.
bool IsBackedUpName(std::string_view name);

// The backed-up files present in dir, sorted by name.
std::vector<std::string> BackedUpFiles(const std::filesystem::path& dir);

}  // namespace velmora
