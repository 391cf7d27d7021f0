#pragma once
// Fixed-width fields are padded with spaces (0x20) only: trimming removes those and
// nothing else, so tabs and other bytes of a stored text stay.
#include <string_view>

namespace velmora {

inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace velmora
