#pragma once
// The small file that makes a data folder a vault: the master key that seals the data,
// wrapped under a key derived (Argon2id) from the password, and sealed to a key pair
// derived from the recovery code, so that a new master key can be given to the code
// without knowing it. A keyed hash under the master key commits the whole header to
// it. The layout is in docs/security.md; headers of the first version (the key wrapped
// under the code directly, no commitment) are still read.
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
    static constexpr std::size_t kBytesV1 = 232;
    static constexpr std::size_t kBytes = 304;

    // A new header for master, wrapped under password and recoveryCode. Empty when the
    // key cannot be derived (error says why: memory).
    static std::optional<VaultHeader> Create(const SecretKey& master, std::string_view password,
                                             std::string_view recoveryCode, KdfLimits limits, std::string* error);
    // A header of a new vault id for a new master key under a new password, which the
    // recovery code of previous opens too; nullopt when previous is of the first version
    // (its code cannot take a new key: a new code is needed).
    static std::optional<VaultHeader> CreateKeepingCode(const SecretKey& master, std::string_view password,
                                                        const VaultHeader& previous, KdfLimits limits,
                                                        std::string* error);
    int version() const { return bytes_.size() == kBytesV1 ? 1 : 2; }
    // The Argon2id work of the password's slot.
    KdfLimits passwordLimits() const;
    // nullopt when bytes are not a vault header.
    static std::optional<VaultHeader> Parse(std::string_view bytes);
    const std::string& bytes() const { return bytes_; }

    // The master key, or nullopt when the password (code) does not open it; error says
    // why (a wrong password, or not enough memory to derive the key).
    std::optional<SecretKey> UnlockWithPassword(std::string_view password, std::string* error) const;
    std::optional<SecretKey> UnlockWithRecoveryCode(std::string_view code, std::string* error) const;

    // The vault's random id: a vault made again is another vault.
    std::string id() const { return bytes_.substr(8, 16); }

private:
    static std::optional<VaultHeader> WithPassword(const SecretKey& master, std::string_view password, KdfLimits limits,
                                                   std::string* error);
    std::string bytes_;
};

// A new recovery code: 160 random bits as eight groups of four letters and digits.
std::string NewRecoveryCode();
// The code as typed, without blanks and dashes, upper case.
std::string NormalizeRecoveryCode(std::string_view typed);

}  // namespace velmora
