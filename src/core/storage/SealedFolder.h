#pragma once
// Whether a data folder keeps its files sealed, and which files those are. The record
// engine needs only these facts to choose a file's backend; everything else of the vault
// (its header, keys, turning it on and off) lives above, in core/vault.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The vault's header: its presence makes a folder a vault.
inline constexpr const char* kVaultFile = "velmora.vault";

// True when dir holds a vault's header.
bool HasVault(const std::filesystem::path& dir);

// Whether a file of that name in a data folder is sealed when the folder is a vault:
// the four record files, the event descriptions, the private settings, the state of what
// was published, the body signs and the album pictures.
bool IsVaultFileName(std::string_view name);
// The names of the files of dir that the vault seals (or, in a vault, has sealed): the
// four record files always, the others when they exist. A copy of a vault folder (a
// backup) needs these and velmora.vault.
std::vector<std::string> VaultFileNames(const std::filesystem::path& dir);

}  // namespace velmora
