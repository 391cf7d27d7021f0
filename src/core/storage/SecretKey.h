#pragma once
// A 32-byte key in guarded memory (sodium_malloc: guard pages, locked, left out of core
// dumps), readable only while a SecretKey::Access to it lives and no-access otherwise, so
// a stray read faults instead of finding it. Wiped when it goes.
#include <cstddef>

namespace velmora {

class SecretKey {
public:
    static constexpr std::size_t kBytes = 32;
    SecretKey();
    ~SecretKey();
    SecretKey(const SecretKey& other);
    SecretKey& operator=(const SecretKey& other);

    // A fresh key from the system's random source.
    static SecretKey Random();

    // Opens the key's bytes for reading and writing while it lives (nested opens count).
    class Access {
    public:
        explicit Access(const SecretKey& key);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

    private:
        const SecretKey& key_;
    };

    // Valid only while an Access is open.
    unsigned char* data() { return bytes_; }
    const unsigned char* data() const { return bytes_; }

private:
    unsigned char* bytes_;
    mutable int opened_ = 0;
};

// Starts libsodium once; false when the system offers it no random source.
bool SodiumReady();

}  // namespace velmora
