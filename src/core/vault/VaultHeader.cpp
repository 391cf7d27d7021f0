#include "core/vault/VaultHeader.h"

#include <sodium.h>

#include <cctype>
#include <cstring>

#include "core/storage/Bytes.h"

namespace velmora {
namespace {

// Layout (little-endian):
//   0 magic "VMVAULT" 1 | 8 vault id (16)
//  24 ops (8) | 32 mem (8) | 40 salt (16) | 56 nonce (24) | 80 wrapped key (32 + 16)
// 128 ops (8) | 136 mem (8) | 144 salt (16) | 160 nonce (24) | 184 wrapped key (32 + 16)
// The first slot is the password's, the second the recovery code's. Each wrap has as
// associated data the magic, the id and its own limits and salt.
constexpr char kMagic[8] = {'V', 'M', 'V', 'A', 'U', 'L', 'T', 1};
constexpr std::size_t kPasswordSlot = 24, kRecoverySlot = 128;
constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kWrapped = SecretKey::kBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES;
// A header asking for more would let a planted file exhaust the memory.
constexpr std::size_t kMaxMem = std::size_t{1} << 31;

std::string AssociatedData(const unsigned char* h, std::size_t slot) {
    std::string ad(reinterpret_cast<const char*>(h), 24);
    ad.append(reinterpret_cast<const char*>(h + slot), 32);
    return ad;
}

bool Derive(std::string_view secret, const unsigned char* slot, SecretKey& out, std::string* error) {
    const std::uint64_t ops = GetU64(slot);
    const std::uint64_t mem = GetU64(slot + 8);
    if (crypto_pwhash(out.data(), SecretKey::kBytes, secret.data(), secret.size(), slot + 16, ops,
                      static_cast<std::size_t>(mem), crypto_pwhash_ALG_ARGON2ID13) != 0) {
        if (error) *error = "the vault's key cannot be derived: not enough memory";
        return false;
    }
    return true;
}

// Fills a slot: limits, a new salt, and master wrapped under the key derived from secret.
bool Wrap(unsigned char* h, std::size_t slot, const SecretKey& master, std::string_view secret, KdfLimits limits,
          std::string* error) {
    unsigned char* s = h + slot;
    PutU64(s, limits.ops);
    PutU64(s + 8, limits.mem);
    randombytes_buf(s + 16, crypto_pwhash_SALTBYTES);
    SecretKey wrapping;
    if (!Derive(secret, s, wrapping, error)) return false;
    randombytes_buf(s + 32, kNonce);
    const std::string ad = AssociatedData(h, slot);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(s + 32 + kNonce, &written, master.data(), SecretKey::kBytes,
                                               reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr,
                                               s + 32, wrapping.data());
    return true;
}

std::optional<SecretKey> Unwrap(const std::string& bytes, std::size_t slot, std::string_view secret,
                                const char* wrongWhat, std::string* error) {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    SecretKey wrapping;
    if (!Derive(secret, h + slot, wrapping, error)) return std::nullopt;
    const std::string ad = AssociatedData(h, slot);
    SecretKey master;
    unsigned long long got = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(master.data(), &got, nullptr, h + slot + 32 + kNonce, kWrapped,
                                                   reinterpret_cast<const unsigned char*>(ad.data()), ad.size(),
                                                   h + slot + 32, wrapping.data()) != 0 ||
        got != SecretKey::kBytes) {
        if (error) *error = wrongWhat;
        return std::nullopt;
    }
    return master;
}

bool LimitsValid(const unsigned char* slot) {
    const std::uint64_t ops = GetU64(slot), mem = GetU64(slot + 8);
    return ops >= crypto_pwhash_OPSLIMIT_MIN && ops <= 64 && mem >= crypto_pwhash_MEMLIMIT_MIN && mem <= kMaxMem;
}

}  // namespace

// Four passes over 224 MiB: more than libsodium's "interactive" memory and passes, about half a
// second on the two-core machines this is built on (bench/core_vault.cpp, BM_KeyDerivation).
KdfLimits VaultKdfLimits() { return {4, std::size_t{224} << 20}; }

std::optional<VaultHeader> VaultHeader::Create(const SecretKey& master, std::string_view password,
                                               std::string_view recoveryCode, KdfLimits limits, std::string* error) {
    SodiumReady();
    VaultHeader header;
    header.bytes_.assign(kBytes, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.bytes_.data());
    std::memcpy(h, kMagic, 8);
    randombytes_buf(h + 8, 16);
    if (!Wrap(h, kPasswordSlot, master, password, limits, error) ||
        !Wrap(h, kRecoverySlot, master, NormalizeRecoveryCode(recoveryCode), limits, error))
        return std::nullopt;
    return header;
}

std::optional<VaultHeader> VaultHeader::Parse(std::string_view bytes) {
    SodiumReady();
    if (bytes.size() != kBytes || std::memcmp(bytes.data(), kMagic, 8) != 0) return std::nullopt;
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!LimitsValid(h + kPasswordSlot) || !LimitsValid(h + kRecoverySlot)) return std::nullopt;
    VaultHeader header;
    header.bytes_.assign(bytes);
    return header;
}

std::optional<SecretKey> VaultHeader::UnlockWithPassword(std::string_view password, std::string* error) const {
    return Unwrap(bytes_, kPasswordSlot, password, "wrong password", error);
}

std::optional<SecretKey> VaultHeader::UnlockWithRecoveryCode(std::string_view code, std::string* error) const {
    return Unwrap(bytes_, kRecoverySlot, NormalizeRecoveryCode(code), "wrong recovery code", error);
}

bool VaultHeader::Rewrap(const SecretKey& master, std::string_view password, std::string* error) {
    auto* h = reinterpret_cast<unsigned char*>(bytes_.data());
    const KdfLimits limits{GetU64(h + kPasswordSlot), static_cast<std::size_t>(GetU64(h + kPasswordSlot + 8))};
    return Wrap(h, kPasswordSlot, master, password, limits, error);
}

std::string NewRecoveryCode() {
    SodiumReady();
    // Base32: letters and the digits 2 to 7, so the code may be typed in lower case.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    unsigned char random[20];
    randombytes_buf(random, sizeof random);
    std::string code;
    for (std::size_t bit = 0; bit < sizeof random * 8; bit += 5) {
        unsigned v = 0;
        for (std::size_t b = bit; b < bit + 5; ++b) v = (v << 1) | ((random[b / 8] >> (7 - b % 8)) & 1u);
        if (!code.empty() && code.size() % 5 == 4) code += '-';
        code += kAlphabet[v];
    }
    sodium_memzero(random, sizeof random);
    return code;
}

std::string NormalizeRecoveryCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || std::isspace(static_cast<unsigned char>(c))) continue;
        code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return code;
}

}  // namespace velmora
