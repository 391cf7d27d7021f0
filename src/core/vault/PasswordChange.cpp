#include "core/vault/PasswordChange.h"

#include <string>

#include "core/storage/Folder.h"
#include "core/storage/Trim.h"
#include "core/vault/Vault.h"

namespace velmora {

ChangeResult ChangePassword(Storage& storage, std::string_view oldPassword, std::string_view newPassword) {
    // Everything is read under the lock and written in one transaction: both key copies,
    // the password and the vault's wrapped key change together or not at all.
    WriteTransaction transaction(storage.folder());
    if (!transaction.ok()) return {ChangeStatus::WriteFailed, transaction.error()};
    // The vault is opened with the password, so it cannot be removed while the vault is on.
    const bool vault = HasVault(storage.dataDir());
    ChangeResult result = StoreKeyUnderPassword(storage, oldPassword, newPassword, vault);
    if (result.status != ChangeStatus::Changed) return result;
    // The vault's master key is wrapped anew; the sealed data stays as it is.
    if (vault) {
        if (std::string why = RewrapVault(storage.folder(), TrimBlanks(newPassword)); !why.empty())
            storage.folder().Fail(why);
    }
    if (!transaction.Commit()) return {ChangeStatus::WriteFailed, "The password was not changed: " + storage.lastError()};
    return result;
}

}  // namespace velmora
