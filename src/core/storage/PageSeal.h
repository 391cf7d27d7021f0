#pragma once
// How the vault keeps one file: a short header holding the file's length, sealed, then
// the bytes in pages of 4 KiB, each sealed on its own (XChaCha20-Poly1305) with a fresh
// random nonce and, as associated data, the file's name, its random id and the page's
// number. A change rewrites only the pages it touches; a page that was changed, moved to
// another place or file, or cut off fails its check, and so does a file cut short.
//
//   header, 80 bytes: "VMSEALD" 2 | file id (16) | page size (4, LE) | 0 (4) |
//                     nonce (24) | sealed length (8 + 16)
//   page k at 80 + k * 4136:      nonce (24) | sealed bytes (4096 + 16)
// Every page is sealed whole, the last one padded with zeros, so that a file's size tells
// its number of pages and not its length. Files of version 1 (written before) seal only
// the bytes there are in their last page; they are read and written as they are.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/SecretKey.h"

namespace velmora {

class PageSeal {
public:
    static constexpr std::size_t kPage = 4096;
    static constexpr std::size_t kOverhead = 40;  // nonce and tag
    static constexpr std::size_t kHeader = 80;

    // name: the file's name inside the data folder (bound into every check).
    PageSeal(const SecretKey& key, std::string name);

    // A header for a new file (a fresh id) of that length.
    std::string NewHeader(std::uint64_t length);
    // Reads a header (kHeader bytes); false when it is not this file's under this key.
    bool OpenHeader(const char* header, std::uint64_t& length);
    // The header again, with another length (a fresh nonce, the same id).
    std::string HeaderFor(std::uint64_t length) const;

    // Seals n (<= kPage) plain bytes of page index into out (n + kOverhead bytes).
    void SealPage(std::uint64_t index, const char* plain, std::size_t n, char* out) const;
    // Opens page index (n plain bytes, n + kOverhead sealed); false when it fails its check.
    bool OpenPage(std::uint64_t index, const char* sealed, std::size_t n, char* out) const;

    static std::int64_t PageOffset(std::uint64_t index) {
        return static_cast<std::int64_t>(kHeader + index * (kPage + kOverhead));
    }
    // The size on disk of this file (its version as its header says) holding length
    // plain bytes, and the bytes sealed in page index (the plain bytes with padding).
    std::int64_t FileSize(std::uint64_t length) const;
    std::size_t SealedBytes(std::uint64_t index, std::uint64_t length) const;
    static std::uint64_t Pages(std::uint64_t length) { return (length + kPage - 1) / kPage; }
    // Plain bytes of page index in a file of that length.
    static std::size_t PageBytes(std::uint64_t index, std::uint64_t length);

private:
    void AssociatedData(std::uint64_t index, unsigned char* out) const;

    const SecretKey& key_;
    std::string name_;
    unsigned char id_[16] = {};
    unsigned char version_ = 2;
};

// Checks every page of the sealed file at path, a megabyte at a time; empty when it
// passes, else why not ("<file>: damaged or altered (...)" or the system's reason).
std::string VerifySealedFile(const SecretKey& key, const std::string& path, const std::string& name);

// True when the file (at path, or open as fd) begins as a sealed file does (its magic),
// whatever its key.
bool LooksSealed(const std::filesystem::path& path);
bool LooksSealed(int fd);

// A whole file sealed (header and pages) and opened again; nullopt when it fails.
std::string SealWhole(const SecretKey& key, const std::string& name, std::string_view plain);
std::optional<std::string> OpenWhole(const SecretKey& key, const std::string& name, std::string_view sealed);

}  // namespace velmora
