#pragma once
// The digit coding that keeps the data key under the password.
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::string_view kDefaultScrambleKey = "Quorbantel";

// Digest of a key's character codes (empty key means the default key).
int KeyDigest(std::string_view key);
// Characters with codes 100..199; empty on failure.
std::string ScrambleText(std::string_view text, std::string_view key);
// The reverse; empty on failure.
std::string UnscrambleText(std::string_view text, std::string_view key);

}  // namespace velmora
