/*
 * Builds the CRC table at compile time; add folds in one byte per table lookup.
 */
#include "core/storage/Crc32.h"

#include <array>

namespace velmora {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

void Crc32::add(const char* data, std::size_t len) {
    std::uint32_t c = crc_;
    // crc_ carries over between calls, so data may be added in any split.
    for (std::size_t i = 0; i < len; ++i) c = kCrcTable[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    crc_ = c;
}

}  // namespace velmora
