#pragma once
// What this user's programs last saw of each vault folder, kept outside the folders in
// $XDG_CONFIG_HOME/velmora/vaults.ini: the folder's change counter. A folder put back
// whole to an earlier state passes every check inside it; only a counter kept elsewhere
// tells that it went back, or that a vault turned into plain files (the downgrade).
#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora {

class SeenVaults {
public:
    static std::filesystem::path File();
    // The counter last seen for dir's vault; nullopt when none is kept (never a vault here,
    // or turned off by this program).
    static std::optional<std::uint64_t> Counter(const std::filesystem::path& dir);
    // Keeps counter for dir when it is higher than the one kept (a failure to write is not
    // an error of the vault).
    static void Remember(const std::filesystem::path& dir, std::uint64_t counter);
    static void Forget(const std::filesystem::path& dir);
};

}  // namespace velmora
