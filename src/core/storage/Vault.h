#pragma once
// The opt-in vault of a data folder: every file that holds the user's data is sealed
// under a random master key (see PageSeal.h), which the password and a recovery code
// wrap in velmora.vault (see VaultHeader.h). Turning it on or off is one transaction of
// the folder: the old files stay until the new ones are complete and read back.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/VaultHeader.h"

namespace velmora {

class Folder;
class Storage;

// True when dir holds a vault's header.
bool HasVault(const std::filesystem::path& dir);
// True when dir holds a vault's header or, the header gone missing, its sealed files.
bool LooksLikeVault(const std::filesystem::path& dir);
// The same, once a change a stopped process left half done is undone: a vault that
// was being turned on or off counts as it was before. Asked before the password is.
bool FolderIsVault(Folder& folder);
// The id of dir's vault header; empty when dir holds no (readable) vault.
std::string VaultIdOf(const std::filesystem::path& dir);
// True when the folder is a vault this process has no key for now: never unlocked, or
// made another vault by another process since (off and on again, a restored backup).
bool VaultNeedsUnlock(Folder& folder);

// Whether a file of that name in a data folder is sealed when the folder is a vault:
// the four record files, the event descriptions, the body signs and the album pictures.
bool IsVaultFileName(std::string_view name);
// The names of the files of dir that the vault seals (or, in a vault, has sealed): the
// four record files always, the others when they exist. A copy of a vault folder (a
// backup) needs these and velmora.vault.
std::vector<std::string> VaultFileNames(const std::filesystem::path& dir);

// Opens the folder's vault for this process after checking every sealed file; empty on
// success, else why not ("wrong password", "<file>: damaged or altered (...)"). Nothing
// on disk changes.
std::string UnlockVault(Folder& folder, std::string_view password);
std::string UnlockVaultWithRecoveryCode(Folder& folder, std::string_view code);

struct VaultOnResult {
    std::string error;         // empty on success
    std::string recoveryCode;  // shown to the user once
};
// Seals the folder's files under a new master key, wrapped under password (which must
// be the folder's password; a folder without one is refused).
VaultOnResult TurnVaultOn(Storage& storage, std::string_view password, KdfLimits limits = VaultKdfLimits());
// Gives the folder back its plain files, byte for byte; the vault must be unlocked.
// Empty on success, else why not.
std::string TurnVaultOff(Storage& storage);

// Wraps the unlocked master key under a new password, inside the caller's transaction:
// only velmora.vault changes. Empty on success.
std::string RewrapVault(Folder& folder, std::string_view newPassword);

}  // namespace velmora
