#pragma once
// Where the data files live.
#include <filesystem>
#include <optional>

namespace velmora {

// --data-dir when given; else the executable's folder when writable and already holding
// data files; else $XDG_DATA_HOME/velmora (~/.local/share/velmora). The folder is created.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& executableDir);

}  // namespace velmora
