#pragma once
// Builds record bytes by hand for layout checks.
#include <cstdint>
#include <string>

namespace velmora::test {

inline std::string Le32(std::int32_t v) {
    std::string s(4, '\0');
    auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    return s;
}
inline std::string Padded(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}
inline std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

// A day record as another implementation would write it.
inline std::string DayRecord(std::int32_t day, const std::string& kind, const std::string& piece, std::int32_t next,
                             char flag = '\0') {
    return std::string(1, flag) + Le32(day) + std::string(8, ' ') + Padded(kind, 20) + Zeros(4) + Padded(piece, 200) +
           Le32(next);
}
// A notebook record as another implementation would write it.
inline std::string NoteRecord(std::int32_t book, const std::string& key, const std::string& piece, std::int32_t next,
                              char flag = '\0') {
    return std::string(1, flag) + Le32(book) + Padded(key, 10) + Zeros(4) + Padded(piece, 200) + Le32(next);
}

}  // namespace velmora::test
