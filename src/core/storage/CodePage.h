#pragma once
// Conversion between UTF-8 and the Windows-1252 bytes stored in the files.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The code-page bytes, or nullopt when a character cannot be held; then *unsupported
// (when given) lists those characters, in UTF-8, without repeats.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8, std::string* unsupported = nullptr);
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace velmora
