#pragma once
// The opt-in vault of a data folder: every file that holds the user's data is sealed
// under a random master key (see PageSeal.h), which the password and a recovery code
// wrap in velmora.vault (see VaultHeader.h). Turning it on or off is one transaction of
// the folder: the old files stay until the new ones are complete and read back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/Folder.h"
#include "core/storage/SealedFolder.h"
#include "core/vault/VaultHeader.h"

namespace velmora {

class Folder;
class Storage;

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

// Opens the folder's vault for this process after checking every sealed file and the
// manifest of the vault's files; empty on success, else why not ("wrong password",
// "<file>: damaged or altered (...)", "<file>: altered or rolled back (...)"). Nothing on
// disk changes. A folder whose counter is lower than the one this user's programs last
// saw opens, with folder.vaultWarning() saying it went back.
std::string UnlockVault(Folder& folder, std::string_view password);
std::string UnlockVaultWithRecoveryCode(Folder& folder, std::string_view code);

// Opening in two halves, so that a window can derive the key (Argon2id, seconds) on a
// worker thread: the header is read here, the key derived from it anywhere (it touches
// no folder), and the folder opened with that key here again. The folder is opened only
// when its header is still the one the key came from; else kVaultChangedMeanwhile.
inline constexpr const char* kVaultChangedMeanwhile =
    "the vault was changed by another program while it was being opened; please enter the password again";
std::optional<VaultHeader> ReadVaultHeader(Folder& folder, std::string* error);
std::string OpenVaultWithKey(Folder& folder, const VaultHeader& header, const SecretKey& key);

// How far a change of the whole folder is, done of total steps; called on the thread
// that makes the change, at least once at the start and once at the end.
using VaultProgress = std::function<void(int done, int total)>;

struct VaultOnResult {
    std::string error;         // empty on success
    std::string recoveryCode;  // shown to the user once
    int plainBackupsRemoved = 0;
};
// Seals the folder's files under a new master key, wrapped under newPassword, which
// becomes the folder's password too; password must be the folder's present one (a
// folder without one is refused). The present password stays in every copy made before
// (and in the plain format's files), so the vault asks for a new one. Backups without a
// vault go in the same transaction.
VaultOnResult TurnVaultOn(Storage& storage, std::string_view password, std::string_view newPassword,
                          KdfLimits limits = VaultKdfLimits(), const VaultProgress& progress = {});
// Gives the folder back its plain files, byte for byte; the vault must be unlocked.
// Empty on success, else why not.
std::string TurnVaultOff(Storage& storage, const VaultProgress& progress = {});

// Writes the manifest of the vault's data files (velmora.manifest) inside the folder's
// transaction: the files named in changed (and any not listed yet) get their roots anew,
// and the counter grows by one. Empty on success.
std::string UpdateVaultManifest(Folder& folder, const std::vector<std::string>& changed, std::uint64_t* counter);
// Keeps the counter as the last one this user's programs saw of dir (see SeenVaults).
void RememberVaultCounter(const std::filesystem::path& dir, std::uint64_t counter);
// The hooks a folder holding this vault's key calls (its header's id, the manifest).
const Folder::VaultHooks* FolderVaultHooks();
// Why dir may not be used as a plain folder: it was a vault when this user's programs last
// opened it and holds only plain files now (a vault goes plain only by TurnVaultOff).
// Empty when nothing is wrong.
std::string DowngradeProblem(Folder& folder);
// After a backup was put back on purpose: the folder's earlier state is no rollback.
void ForgetVaultCounter(const std::filesystem::path& dir);

struct RekeyResult {
    std::string error;         // empty on success
    std::string recoveryCode;  // a new code, when one was made
};
// Seals every file of the unlocked vault again under a new master key, wrapped under
// password, inside the caller's transaction. The recovery code stays (it opens the new
// key too) unless newCode, or unless the header is of the first format, whose code
// cannot take a new key. Backups keep their own, older keys.
RekeyResult RekeyVault(Storage& storage, std::string_view password, bool newCode, const VaultProgress& progress = {});
// A new recovery code (and master key) for the unlocked vault whose password this is;
// the old code opens nothing current afterwards.
RekeyResult NewVaultRecoveryCode(Storage& storage, std::string_view password, const VaultProgress& progress = {});

}  // namespace velmora
