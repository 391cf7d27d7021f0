#pragma once
// Changing the password: the data key's copies under the record format's password and, in
// a vault, the master key's wrapping, together in one transaction.
#include <string_view>

#include "core/keys/KeyStore.h"
#include "core/storage/Storage.h"

namespace velmora {

ChangeResult ChangePassword(Storage& storage, std::string_view oldPassword, std::string_view newPassword);

}  // namespace velmora
