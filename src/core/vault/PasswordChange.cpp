#include "core/vault/PasswordChange.h"

#include <memory>
#include <string>

#include "core/storage/Folder.h"
#include "core/storage/SealedFolder.h"
#include "core/storage/Trim.h"
#include "core/vault/Vault.h"

namespace velmora {

ChangeResult ChangePassword(Storage& storage, std::string_view oldPassword, std::string_view newPassword,
                            const VaultProgress& progress) {
    // Everything is read under the lock and written in one transaction: both key copies,
    // the password and, in a vault, every sealed file under a new master key.
    WriteTransaction transaction(storage.folder());
    if (!transaction.ok()) return {ChangeStatus::WriteFailed, transaction.error()};
    const std::string stored = StoredPassword(storage);
    const std::string fresh(TrimBlanks(newPassword));
    if (TrimBlanks(oldPassword) != stored) return {ChangeStatus::WrongOldPassword, {}};
    if (std::string why = PasswordProblem(fresh); !why.empty()) return {ChangeStatus::Refused, why};
    const bool vault = HasVault(storage.dataDir());
    if (vault && fresh.empty())
        return {ChangeStatus::Refused,
                "The vault is opened with the password, so it cannot be removed; "
                "turn the vault off first."};
    ChangeResult result = StorePasswordRecords(storage, stored, fresh);
    if (result.status != ChangeStatus::Changed) {
        storage.folder().Fail(result.reason);
        return result;
    }
    // A new master key: the old password, with a copy of the old header, opens none of
    // the files from now on.
    Folder& folder = storage.folder();
    const std::shared_ptr<const SecretKey> oldKey = folder.vaultKey();
    const std::string oldId = folder.vaultId();
    if (vault) {
        RekeyResult rekey = RekeyVault(storage, fresh, false, progress);
        if (!rekey.error.empty()) {
            folder.Fail(rekey.error);
            return {ChangeStatus::WriteFailed, "The password was not changed: " + rekey.error};
        }
        result.newRecoveryCode = rekey.recoveryCode;
    }
    if (!transaction.Commit()) {
        if (vault) folder.SetVaultKey(oldKey, oldId, FolderVaultHooks()), folder.CloseFiles();
        return {ChangeStatus::WriteFailed, "The password was not changed: " + storage.lastError()};
    }
    return result;
}

}  // namespace velmora
