#pragma once
// Where the data files live.
#include <filesystem>
#include <optional>

namespace velmora {

// Makes dir (mode 0700) and its missing parents; true when it is a folder afterwards.
bool CreatePrivateFolder(const std::filesystem::path& dir);

// --data-dir when given; else the executable's folder when writable and already holding
// data files; else $XDG_DATA_HOME/velmora (~/.local/share/velmora). A missing folder is
// created private (0700) unless create is false (a read must leave no trace).
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& executableDir, bool create = true);

}  // namespace velmora
