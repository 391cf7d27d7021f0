#pragma once
// The small file that makes a data folder a vault: the master key that seals the data,
// wrapped twice (XChaCha20-Poly1305) under keys derived with Argon2id, once from the
// password and once from the recovery code. Changing the password rewrites this file
// only. The layout is in docs/security.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/SealedFolder.h"
#include "core/storage/SecretKey.h"

namespace velmora {

// Argon2id's work: passes over the memory, and the memory in bytes.
struct KdfLimits {
    std::uint64_t ops = 0;
    std::size_t mem = 0;
};
// What a new vault uses: above libsodium's "interactive" level, about half a second here.
KdfLimits VaultKdfLimits();

class VaultHeader {
public:
    static constexpr std::size_t kBytes = 232;

    // A new header for master, wrapped under password and recoveryCode. Empty when the
    // key cannot be derived (error says why: memory).
    static std::optional<VaultHeader> Create(const SecretKey& master, std::string_view password,
                                             std::string_view recoveryCode, KdfLimits limits, std::string* error);
    // nullopt when bytes are not a vault header.
    static std::optional<VaultHeader> Parse(std::string_view bytes);
    const std::string& bytes() const { return bytes_; }

    // The master key, or nullopt when the password (code) does not open it; error says
    // why (a wrong password, or not enough memory to derive the key).
    std::optional<SecretKey> UnlockWithPassword(std::string_view password, std::string* error) const;
    std::optional<SecretKey> UnlockWithRecoveryCode(std::string_view code, std::string* error) const;
    // Wraps master under a new password (a new salt, the same limits).
    bool Rewrap(const SecretKey& master, std::string_view password, std::string* error);

    // The vault's random id: a vault made again is another vault.
    std::string id() const { return bytes_.substr(8, 16); }

private:
    std::string bytes_;
};

// A new recovery code: 160 random bits as eight groups of four letters and digits.
std::string NewRecoveryCode();
// The code as typed, without blanks and dashes, upper case.
std::string NormalizeRecoveryCode(std::string_view typed);

}  // namespace velmora
