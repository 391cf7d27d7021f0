#include "core/vault/VaultHeader.h"

#include <sodium.h>

#include <cctype>
#include <cstring>

#include "core/storage/Bytes.h"

namespace velmora {
namespace {

// Layout (little-endian), version 2:
//   0 magic "VMVAULT" 2 | 8 vault id (16)
//  24 password slot: ops (8) | mem (8) | salt (16) | nonce (24) | wrapped key (32 + 16)
// 128 recovery slot: ops (8) | mem (8) | salt (16) | public key (32) | sealed key (32 + 48)
// 272 commitment (32): BLAKE2b keyed with the master key over bytes 0 to 271
// The password's wrap has as associated data the magic, the id and its own limits and
// salt. The recovery code's Argon2id output is the seed of an X25519 key pair; the master
// key is sealed to its public key (crypto_box_seal).
// Version 1 (232 bytes, magic ... 1): the same password slot, then at 128 a second slot of
// its form wrapping the key under the recovery code; no commitment.
constexpr char kMagicV1[8] = {'V', 'M', 'V', 'A', 'U', 'L', 'T', 1};
constexpr char kMagic[8] = {'V', 'M', 'V', 'A', 'U', 'L', 'T', 2};
constexpr std::size_t kPasswordSlot = 24, kRecoverySlot = 128, kCommitment = 272;
constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kWrapped = SecretKey::kBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kSealed = SecretKey::kBytes + crypto_box_SEALBYTES;
static_assert(kRecoverySlot + 32 + crypto_box_PUBLICKEYBYTES + kSealed == kCommitment);
static_assert(kCommitment + crypto_generichash_BYTES == VaultHeader::kBytes);
// A planted header must not make the key's derivation the attack: at most the work a
// new vault asks for, four times over.
constexpr std::uint64_t kMaxOps = 16;
constexpr std::size_t kMaxMem = std::size_t{1} << 30;

std::string AssociatedData(const unsigned char* h, std::size_t slot) {
    std::string ad(reinterpret_cast<const char*>(h), 24);
    ad.append(reinterpret_cast<const char*>(h + slot), 32);
    return ad;
}

bool Derive(std::string_view secret, const unsigned char* slot, SecretKey& out, std::string* error) {
    const std::uint64_t ops = GetU64(slot);
    const std::uint64_t mem = GetU64(slot + 8);
    SecretKey::Access open(out);
    if (crypto_pwhash(out.data(), SecretKey::kBytes, secret.data(), secret.size(), slot + 16, ops,
                      static_cast<std::size_t>(mem), crypto_pwhash_ALG_ARGON2ID13) != 0) {
        if (error) *error = "the vault's key cannot be derived: not enough memory";
        return false;
    }
    return true;
}

void PutLimits(unsigned char* s, KdfLimits limits) {
    PutU64(s, limits.ops);
    PutU64(s + 8, limits.mem);
    randombytes_buf(s + 16, crypto_pwhash_SALTBYTES);
}

// Fills a password slot: limits, a new salt, and master wrapped under the derived key.
bool Wrap(unsigned char* h, std::size_t slot, const SecretKey& master, std::string_view secret, KdfLimits limits,
          std::string* error) {
    unsigned char* s = h + slot;
    PutLimits(s, limits);
    SecretKey wrapping;
    if (!Derive(secret, s, wrapping, error)) return false;
    randombytes_buf(s + 32, kNonce);
    const std::string ad = AssociatedData(h, slot);
    unsigned long long written = 0;
    SecretKey::Access openMaster(master), openWrapping(wrapping);
    crypto_aead_xchacha20poly1305_ietf_encrypt(s + 32 + kNonce, &written, master.data(), SecretKey::kBytes,
                                               reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr,
                                               s + 32, wrapping.data());
    return true;
}

// The recovery code's key pair, its secret half in guarded memory.
bool RecoveryPair(std::string_view code, const unsigned char* slot, unsigned char* pk, SecretKey& sk,
                  std::string* error) {
    SecretKey seed;
    if (!Derive(code, slot, seed, error)) return false;
    SecretKey::Access openSeed(seed), openSk(sk);
    crypto_box_seed_keypair(pk, sk.data(), seed.data());
    return true;
}

bool SealToCode(unsigned char* h, const SecretKey& master) {
    unsigned char* s = h + kRecoverySlot;
    SecretKey::Access open(master);
    return crypto_box_seal(s + 32 + crypto_box_PUBLICKEYBYTES, master.data(), SecretKey::kBytes, s + 32) == 0;
}

void Commit(unsigned char* h, const SecretKey& master) {
    SecretKey::Access open(master);
    crypto_generichash(h + kCommitment, crypto_generichash_BYTES, h, kCommitment, master.data(), SecretKey::kBytes);
}

bool CommitmentHolds(const std::string& bytes, const SecretKey& master) {
    if (bytes.size() != VaultHeader::kBytes) return true;  // the first version has none
    unsigned char want[crypto_generichash_BYTES];
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    SecretKey::Access open(master);
    crypto_generichash(want, sizeof want, h, kCommitment, master.data(), SecretKey::kBytes);
    return sodium_memcmp(want, h + kCommitment, sizeof want) == 0;
}

std::optional<SecretKey> Unwrap(const std::string& bytes, std::size_t slot, std::string_view secret,
                                const char* wrongWhat, std::string* error) {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    SecretKey wrapping;
    if (!Derive(secret, h + slot, wrapping, error)) return std::nullopt;
    const std::string ad = AssociatedData(h, slot);
    SecretKey master;
    unsigned long long got = 0;
    SecretKey::Access openMaster(master), openWrapping(wrapping);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(master.data(), &got, nullptr, h + slot + 32 + kNonce, kWrapped,
                                                   reinterpret_cast<const unsigned char*>(ad.data()), ad.size(),
                                                   h + slot + 32, wrapping.data()) != 0 ||
        got != SecretKey::kBytes) {
        if (error) *error = wrongWhat;
        return std::nullopt;
    }
    if (!CommitmentHolds(bytes, master)) {
        if (error) *error = std::string(kVaultFile) + ": damaged or altered (its key commitment fails)";
        return std::nullopt;
    }
    return master;
}

bool LimitsValid(const unsigned char* slot) {
    const std::uint64_t ops = GetU64(slot), mem = GetU64(slot + 8);
    return ops >= crypto_pwhash_OPSLIMIT_MIN && ops <= kMaxOps && mem >= crypto_pwhash_MEMLIMIT_MIN && mem <= kMaxMem;
}

}  // namespace

// Four passes over 224 MiB: more than libsodium's "interactive" memory and passes, about half a
// second on the two-core machines this is built on (bench/core_vault.cpp, BM_KeyDerivation).
KdfLimits VaultKdfLimits() { return {4, std::size_t{224} << 20}; }

// A new header of this version: its magic, a fresh id and the master key wrapped under the
// password; the recovery slot is still to be filled.
std::optional<VaultHeader> VaultHeader::WithPassword(const SecretKey& master, std::string_view password,
                                                     KdfLimits limits, std::string* error) {
    SodiumReady();
    VaultHeader header;
    header.bytes_.assign(kBytes, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.bytes_.data());
    std::memcpy(h, kMagic, 8);
    randombytes_buf(h + 8, 16);
    if (!Wrap(h, kPasswordSlot, master, password, limits, error)) return std::nullopt;
    return header;
}

std::optional<VaultHeader> VaultHeader::Create(const SecretKey& master, std::string_view password,
                                               std::string_view recoveryCode, KdfLimits limits, std::string* error) {
    std::optional<VaultHeader> made = WithPassword(master, password, limits, error);
    if (!made) return std::nullopt;
    auto* h = reinterpret_cast<unsigned char*>(made->bytes_.data());
    PutLimits(h + kRecoverySlot, limits);
    SecretKey sk;
    if (!RecoveryPair(NormalizeRecoveryCode(recoveryCode), h + kRecoverySlot, h + kRecoverySlot + 32, sk, error) ||
        !SealToCode(h, master))
        return std::nullopt;
    Commit(h, master);
    return made;
}

std::optional<VaultHeader> VaultHeader::CreateKeepingCode(const SecretKey& master, std::string_view password,
                                                          const VaultHeader& previous, KdfLimits limits,
                                                          std::string* error) {
    if (previous.version() != 2) return std::nullopt;
    std::optional<VaultHeader> made = WithPassword(master, password, limits, error);
    if (!made) return std::nullopt;
    auto* h = reinterpret_cast<unsigned char*>(made->bytes_.data());
    // The code's limits, salt and public key stay; only the sealed key is new.
    std::memcpy(h + kRecoverySlot, previous.bytes_.data() + kRecoverySlot, 32 + crypto_box_PUBLICKEYBYTES);
    if (!SealToCode(h, master)) return std::nullopt;
    Commit(h, master);
    return made;
}

KdfLimits VaultHeader::passwordLimits() const {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes_.data());
    return {GetU64(h + kPasswordSlot), static_cast<std::size_t>(GetU64(h + kPasswordSlot + 8))};
}

std::optional<VaultHeader> VaultHeader::Parse(std::string_view bytes) {
    SodiumReady();
    const bool v1 = bytes.size() == kBytesV1 && std::memcmp(bytes.data(), kMagicV1, 8) == 0;
    const bool v2 = bytes.size() == kBytes && std::memcmp(bytes.data(), kMagic, 8) == 0;
    if (!v1 && !v2) return std::nullopt;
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
    const std::string normal = NormalizeRecoveryCode(code);
    if (version() == 1) return Unwrap(bytes_, kRecoverySlot, normal, "wrong recovery code", error);
    const auto* h = reinterpret_cast<const unsigned char*>(bytes_.data());
    unsigned char pk[crypto_box_PUBLICKEYBYTES];
    SecretKey sk;
    if (!RecoveryPair(normal, h + kRecoverySlot, pk, sk, error)) return std::nullopt;
    SecretKey master;
    SecretKey::Access openMaster(master), openSk(sk);
    if (sodium_memcmp(pk, h + kRecoverySlot + 32, sizeof pk) != 0 ||
        crypto_box_seal_open(master.data(), h + kRecoverySlot + 32 + sizeof pk, kSealed, pk, sk.data()) != 0) {
        if (error) *error = "wrong recovery code";
        return std::nullopt;
    }
    if (!CommitmentHolds(bytes_, master)) {
        if (error) *error = std::string(kVaultFile) + ": damaged or altered (its key commitment fails)";
        return std::nullopt;
    }
    return master;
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
