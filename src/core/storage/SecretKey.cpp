#include "core/storage/SecretKey.h"

#include <sodium.h>

namespace velmora {

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

SecretKey::SecretKey() = default;

SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

SecretKey::SecretKey(const SecretKey& other) : bytes_(other.bytes_) {}

SecretKey& SecretKey::operator=(const SecretKey& other) {
    bytes_ = other.bytes_;
    return *this;
}

SecretKey SecretKey::Random() {
    SodiumReady();
    SecretKey key;
    crypto_aead_xchacha20poly1305_ietf_keygen(key.bytes_.data());
    return key;
}

}  // namespace velmora
