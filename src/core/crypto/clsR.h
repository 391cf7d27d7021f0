#pragma once
// RC4 stream cipher; the keystream restarts at every call, so one key always
// scrambles the same way.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

class clsR {
public:
    // Sets the key and runs the key schedule; the same key again does nothing.
    void setKey(std::string_view key);
    const std::string& key() const { return key_; }

    // Scrambles bytes in place (encrypting and decrypting are the same); an empty key
    // keeps the key already set.
    void EncryptByte(std::string& bytes, std::string_view key = {});
    void DecryptByte(std::string& bytes, std::string_view key = {}) { EncryptByte(bytes, key); }

    // Texts are byte strings in the code page. A text of spaces only is not scrambled
    // and comes back empty.
    std::string EncryptString(std::string_view text, std::string_view key, bool outputInHex = false);
    std::string DecryptString(std::string_view text, std::string_view key, bool isTextInHex = false);

    bool EncryptFile(const std::filesystem::path& in, const std::filesystem::path& out, bool overwrite,
                     std::string_view key);
    bool DecryptFile(const std::filesystem::path& in, const std::filesystem::path& out, bool overwrite,
                     std::string_view key) {
        return EncryptFile(in, out, overwrite, key);
    }

private:
    std::string key_;
    bool keyed_ = false;
    std::array<std::uint8_t, 256> state_{};
};

// Convenience wrappers over one shared instance per thread.
std::string EncryptString(std::string_view text, std::string_view key);
std::string DecryptString(std::string_view text, std::string_view key);

// Scrambles a text for a space-padded field: its trailing blanks go, and while the
// scrambled form would end in 0x20 (which every reader trims as padding) one blank at a
// time is added to the plain text. A field width above 0 cuts the text first and stops
// the padding at the width.
std::string EncryptForStorage(std::string_view text, std::string_view key, std::size_t width = 0);
// Unscrambles a stored text without its trailing blanks, so the padding added on
// storing never shows.
std::string DecryptStored(std::string_view stored, std::string_view key);

}  // namespace velmora
