/*
 * Implements the keyed byte cipher and the helpers around it. setKey builds and caches the
 * permutation for a key, and EncryptByte runs a fresh keystream from a copy of that state over the
 * bytes. The string and file calls wrap this with hex output, blank handling and an atomic write.
 * The free functions use one instance per thread, and EncryptForStorage and DecryptStored fit the
 * cipher to blank-padded fields.
 */
#include "core/crypto/clsR.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/storage/AtomicFile.h"

namespace velmora {

void clsR::setKey(std::string_view key) {
    // A first call with an empty key still runs, because keyed_ starts false; it leaves the
    // identity state.
    if (keyed_ && key == key_) return;
    key_ = std::string(key);
    keyed_ = true;
    for (int i = 0; i < 256; ++i) state_[i] = static_cast<std::uint8_t>(i);
    if (key_.empty()) return;  // nothing to mix in; the identity state stays
    unsigned j = 0;
    const std::size_t len = key_.size();
    for (unsigned i = 0; i < 256; ++i) {
        j = (j + state_[i] + static_cast<std::uint8_t>(key_[i % len])) & 0xFF;
        std::swap(state_[i], state_[j]);
    }
}

void clsR::EncryptByte(std::string& bytes, std::string_view key) {
    // A non-empty key is applied. An empty key keeps the current key, or on first use sets the
    // empty key.
    if (!key.empty() || !keyed_) setKey(key.empty() ? std::string_view(key_) : key);
    // Working on a copy leaves state_ untouched, so every call restarts the keystream and
    // decrypting is the same call as encrypting.
    std::array<std::uint8_t, 256> w = state_;
    unsigned i = 0, j = 0;
    for (char& c : bytes) {
        i = (i + 1) & 0xFF;
        j = (j + w[i]) & 0xFF;
        std::swap(w[i], w[j]);
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ w[(w[i] + w[j]) & 0xFF]);
    }
}

namespace {

bool AllSpaces(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string ToHex(std::string_view bytes) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
        int hi = HexValue(hex[k]), lo = HexValue(hex[k + 1]);
        if (hi < 0 || lo < 0) return {};
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

}  // namespace

std::string clsR::EncryptString(std::string_view text, std::string_view key, bool outputInHex) {
    // A text of blanks only, the empty text included, comes back empty without being scrambled.
    if (AllSpaces(text)) return {};
    std::string bytes(text);
    EncryptByte(bytes, key);
    return outputInHex ? ToHex(bytes) : bytes;
}

std::string clsR::DecryptString(std::string_view text, std::string_view key, bool isTextInHex) {
    // Only an empty input is empty: a short scrambled text may consist of 0x20 bytes
    // alone and must still decrypt.
    if (text.empty() || (isTextInHex && AllSpaces(text))) return {};
    std::string bytes = isTextInHex ? FromHex(text) : std::string(text);
    EncryptByte(bytes, key);
    return bytes;
}

bool clsR::EncryptFile(const std::filesystem::path& in, const std::filesystem::path& out, bool overwrite,
                       std::string_view key) {
    std::error_code ec;
    // Fails when the input is not a regular file, when the output exists without overwrite, or
    // when the input cannot be read or is empty.
    if (!std::filesystem::is_regular_file(in, ec)) return false;
    if (std::filesystem::exists(out, ec) && !overwrite) return false;
    std::string bytes;
    if (!ReadWholeFile(in, bytes) || bytes.empty()) return false;
    EncryptByte(bytes, key);
    return WriteFileAtomically(out, bytes).empty();
}

std::string EncryptString(std::string_view text, std::string_view key) {
    // Each thread gets its own instance, so a key set by one thread never changes another thread's
    // state.
    thread_local clsR cipher;
    return cipher.EncryptString(text, key);
}

std::string DecryptString(std::string_view text, std::string_view key) {
    thread_local clsR cipher;
    return cipher.DecryptString(text, key);
}

std::string EncryptForStorage(std::string_view text, std::string_view key, std::size_t width) {
    if (width > 0 && text.size() > width) text = text.substr(0, width);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string plain(text);
    std::string scrambled = EncryptString(plain, key);
    // Each added blank extends the keystream by one byte; 255 in 256 need none or one.
    while (!scrambled.empty() && scrambled.back() == ' ' && (width == 0 || plain.size() < width)) {
        plain += ' ';
        scrambled = EncryptString(plain, key);
    }
    return scrambled;
}

std::string DecryptStored(std::string_view stored, std::string_view key) {
    std::string plain = DecryptString(stored, key);
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return plain;
}

}  // namespace velmora
