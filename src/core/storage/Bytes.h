/*
 * Reads and writes fixed-width integer fields one byte at a time, lowest byte first, so a record's
 * layout does not depend on the host's byte order or alignment. Text fields are cut or
 * space-padded to their width. The unsigned 16-bit forms and the unsigned-char 64-bit forms reuse
 * the other helpers through casts.
 */
#pragma once
// Little-endian fields and space-padded text fields of fixed-length records.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velmora {

inline std::int32_t GetI32(const char* p) {
    // Bytes are read as unsigned char so that none is sign-extended: bytes FF FF FF FF build
    // 0xFFFFFFFF, which reads back as -1.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
                                     (static_cast<std::uint32_t>(u[2]) << 16) |
                                     (static_cast<std::uint32_t>(u[3]) << 24));
}
inline void PutI32(char* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) p[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
}
inline std::int16_t GetI16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // The bytes are combined as int and then narrowed: bytes 00 80 give 0x8000, which reads as
    // -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(u[0] | (u[1] << 8)));
}
inline void PutI16(char* p, std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>(u >> 8);
}
inline std::uint64_t GetU64(const char* p) {
    std::uint64_t v = 0;
    // Starts at the highest byte and shifts each earlier one in below it: bytes 01 00 00 00 00 00
    // 00 00 give 1.
    for (int k = 7; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(p[k]);
    return v;
}
inline void PutU64(char* p, std::uint64_t v) {
    for (int k = 0; k < 8; ++k) p[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}
inline std::uint64_t GetU64(const unsigned char* p) { return GetU64(reinterpret_cast<const char*>(p)); }
inline void PutU64(unsigned char* p, std::uint64_t v) { PutU64(reinterpret_cast<char*>(p), v); }
inline std::uint16_t GetU16(const char* p) { return static_cast<std::uint16_t>(GetI16(p)); }
inline void PutU16(char* p, std::uint16_t v) { PutI16(p, static_cast<std::int16_t>(v)); }

// Writes text into a field of width bytes: cut when longer, space padded when shorter.
inline void PutText(char* p, int width, std::string_view text) {
    // No terminating zero is written: "abc" in a width of 5 becomes "abc" and two spaces, and a
    // text of 7 bytes keeps only its first 5.
    std::size_t n = text.size() < static_cast<std::size_t>(width) ? text.size() : static_cast<std::size_t>(width);
    std::memcpy(p, text.data(), n);
    std::memset(p + n, ' ', static_cast<std::size_t>(width) - n);
}

}  // namespace velmora
