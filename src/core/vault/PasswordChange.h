#pragma once
// Changing the password: the data key's copies under the record format's password and, in
// a vault, a new master key under which every sealed file is sealed again, together in one
// transaction, so that the old password opens nothing current.
#include <string_view>

#include "core/keys/KeyStore.h"
#include "core/storage/Storage.h"
#include "core/vault/Vault.h"

namespace velmora {

// progress: how far the vault's files are sealed anew (none outside a vault).
ChangeResult ChangePassword(Storage& storage, std::string_view oldPassword, std::string_view newPassword,
                            const VaultProgress& progress = {});

}  // namespace velmora
