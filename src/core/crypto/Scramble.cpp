/*
 * Turns a text into characters with codes 100 to 199 and back. The characters at odd positions are
 * moved in front of those at even positions, and each code is shifted by a digest of the key. Each
 * shifted code is written in decimal, padded to three digits, and the digit string is packed two
 * digits per character. UnscrambleText undoes each step and returns empty when a digit group or a
 * shifted code is out of range.
 */
#include "core/crypto/Scramble.h"

#include <algorithm>
#include <string>

namespace velmora {

int KeyDigest(std::string_view key) {
    // An empty key is replaced by the default key, so both scramble alike.
    if (key.empty()) key = kDefaultScrambleKey;
    auto code = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(key[i])); };
    int m = code(0);
    for (std::size_t i = 1; i < key.size(); ++i) {
        const int a = code(i), prev = code(i - 1);
        if (m - a >= 0 && a <= prev) m -= a;
        if (m - a >= 0 && a <= prev) m -= a;
        if (a >= m && a >= prev) m += a;
        if (a < m && a >= prev) m += a;
    }
    return m;
}

std::string ScrambleText(std::string_view text, std::string_view key) {
    if (text.empty()) return {};
    const int m = KeyDigest(key);
    std::string reordered;
    reordered.reserve(text.size());
    // For example, "abcde" becomes "bdace".
    for (std::size_t i = 1; i < text.size(); i += 2) reordered += text[i];
    for (std::size_t i = 0; i < text.size(); i += 2) reordered += text[i];

    std::string digits;
    for (unsigned char c : reordered) {
        const int v = c + m;
        if (v > 32767) return {};
        // For example, with digest 20, code 65 becomes 85 and is written "085".
        if (v < 100) digits += '0';
        digits += std::to_string(v);
    }
    std::string out;
    for (std::size_t k = 0; k < digits.size(); k += 2) {
        int p = digits[k] - '0';
        // An odd count of digits leaves a last single digit, which is packed alone as code 100 to
        // 109.
        if (k + 1 < digits.size()) p = p * 10 + (digits[k + 1] - '0');
        out += static_cast<char>(p + 100);
    }
    return out;
}

std::string UnscrambleText(std::string_view text, std::string_view key) {
    if (text.empty()) return {};
    const int m = KeyDigest(key);
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int n = static_cast<unsigned char>(text[i]) - 100;
        if (i + 1 < text.size()) {
            if (n < 0) return {};
            if (n < 10) digits += '0';
        }
        // Only the last character is written without a leading zero, so a final pair "07" comes
        // back as "7".
        digits += std::to_string(n);
    }
    std::string chars;
    for (std::size_t k = 0; k < digits.size(); k += 3) {
        const std::size_t len = std::min<std::size_t>(3, digits.size() - k);
        const char* g = digits.data() + k;
        for (std::size_t t = 0; t < len; ++t)
            if (g[t] < '0' || g[t] > '9') return {};
        // A last group of two digits lost the zero in its middle ("ab" stands for "a0b").
        int value = g[0] - '0';
        if (len == 2) value = value * 100 + (g[1] - '0');
        if (len == 3) value = value * 100 + (g[1] - '0') * 10 + (g[2] - '0');
        const int code = value - m;
        if (code < 0 || code > 255) return {};
        chars += static_cast<char>(code);
    }
    // The first half of the characters go back to the odd positions and the rest to the even ones.
    // For example, "bdace" (n 5, half 2) gives back "abcde".
    const std::size_t n = chars.size(), half = n / 2;
    std::string out(n, '\0');
    for (std::size_t i = 0; i < half; ++i) out[2 * i + 1] = chars[i];
    for (std::size_t i = half; i < n; ++i) out[2 * (i - half)] = chars[i];
    return out;
}

}  // namespace velmora
