/*
 * Implements SecretKey: each key owns kBytes of libsodium guarded memory, zeroed and then set to
 * no access. Copying and Random reach the bytes only through Access, which counts nested opens on
 * the key.
 */
#include "core/storage/SecretKey.h"

#include <sodium.h>

#include <cstring>
#include <new>

namespace velmora {

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

SecretKey::SecretKey() {
    SodiumReady();
    bytes_ = static_cast<unsigned char*>(sodium_malloc(kBytes));
    if (!bytes_) throw std::bad_alloc();
    sodium_memzero(bytes_, kBytes);
    sodium_mprotect_noaccess(bytes_);
}

SecretKey::~SecretKey() { sodium_free(bytes_); }  // made accessible, wiped and unmapped

SecretKey::SecretKey(const SecretKey& other) : SecretKey() {
    Access mine(*this), theirs(other);
    std::memcpy(bytes_, other.bytes_, kBytes);
}

SecretKey& SecretKey::operator=(const SecretKey& other) {
    if (this != &other) {
        Access mine(*this), theirs(other);
        std::memcpy(bytes_, other.bytes_, kBytes);
    }
    return *this;
}

SecretKey SecretKey::Random() {
    SecretKey key;
    Access open(key);
    crypto_aead_xchacha20poly1305_ietf_keygen(key.bytes_);
    return key;
}

SecretKey::Access::Access(const SecretKey& key) : key_(key) {
    // Only the outermost open changes the protection. For two Access on one key, the count goes 0
    // to 1 and unlocks, then 1 to 2 and does nothing; only the destructor taking it back to 0
    // locks again.
    if (key_.opened_++ == 0) sodium_mprotect_readwrite(key_.bytes_);
}

SecretKey::Access::~Access() {
    if (--key_.opened_ == 0) sodium_mprotect_noaccess(key_.bytes_);
}

}  // namespace velmora
