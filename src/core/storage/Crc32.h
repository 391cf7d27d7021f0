#pragma once
#include <cstddef>
#include <cstdint>

namespace velmora {

// CRC-32 (the polynomial of zip and PNG): finds damaged blocks, not deliberate change.
class Crc32 {
public:
    void add(const char* data, std::size_t len);
    std::uint32_t value() const { return ~crc_; }

private:
    std::uint32_t crc_ = 0xFFFFFFFFu;
};

}  // namespace velmora
