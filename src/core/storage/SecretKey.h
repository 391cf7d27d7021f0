#pragma once
// A 32-byte key kept in memory only while it is needed: wiped when it goes.
#include <array>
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

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

private:
    std::array<unsigned char, kBytes> bytes_{};
};

// Starts libsodium once; false when the system offers it no random source.
bool SodiumReady();

}  // namespace velmora
