/*
 * Turns a VaultManifest into bytes and back, and computes the keyed root of a sealed file. Encode
 * writes the magic, the counter as a u64, the entry count as four little-endian bytes, then each
 * entry's two-byte length, name, id and root. Decode walks the same layout, checks the bounds
 * before each read, and rejects trailing bytes, so only exact encodings come back. SealedFileRoot
 * streams the file once, hashing every byte and keeping the first bytes to take the id from.
 */
#include "core/vault/VaultManifest.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/storage/Bytes.h"
#include "core/storage/FileIo.h"

namespace velmora {
namespace {
// "VMMANIF" 1 | counter (8) | entries (4) | each: name length (2) | name | id (16) | root (32)
constexpr char kMagic[8] = {'V', 'M', 'M', 'A', 'N', 'I', 'F', 1};
// Encode appends id and root as they are, so Decode reads an entry back only when its id is 16
// bytes and its root 32.
constexpr std::size_t kId = 16, kRoot = 32;
}  // namespace

// Returns the first entry with that name; the pointer points into files and lasts only while files
// is unchanged.
const VaultManifestEntry* VaultManifest::find(std::string_view name) const {
    for (const VaultManifestEntry& e : files)
        if (e.name == name) return &e;
    return nullptr;
}

std::string VaultManifest::Encode() const {
    std::string out(kMagic, sizeof kMagic);
    unsigned char n[8];
    PutU64(n, counter);
    out.append(reinterpret_cast<const char*>(n), 8);
    const std::uint32_t count = static_cast<std::uint32_t>(files.size());
    // The count goes out low byte first: 258 entries give 02 01 00 00.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
    for (const VaultManifestEntry& e : files) {
        // Only the low 16 bits of the name's length are written, so names must stay under 65536
        // bytes.
        out += static_cast<char>(e.name.size() & 0xFF);
        out += static_cast<char>((e.name.size() >> 8) & 0xFF);
        out += e.name;
        out += e.id;
        out += e.root;
    }
    return out;
}

std::optional<VaultManifest> VaultManifest::Decode(std::string_view bytes) {
    // 20 is the fixed head: 8 bytes of magic, 8 of counter and 4 of count.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), kMagic, 8) != 0) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    VaultManifest m;
    m.counter = GetU64(b + 8);
    // The top byte is widened to 32 bits before the shift by 24, so it cannot shift into an int's
    // sign bit.
    const std::uint32_t count = b[16] | (b[17] << 8) | (b[18] << 16) | (static_cast<std::uint32_t>(b[19]) << 24);
    std::size_t at = 20;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 2 > bytes.size()) return std::nullopt;
        const std::size_t length = b[at] | (b[at + 1] << 8);
        at += 2;
        // A count larger than the entries present fails here rather than reading past the end.
        if (at + length + kId + kRoot > bytes.size()) return std::nullopt;
        VaultManifestEntry e;
        e.name.assign(bytes.substr(at, length));
        e.id.assign(bytes.substr(at + length, kId));
        e.root.assign(bytes.substr(at + length + kId, kRoot));
        at += length + kId + kRoot;
        m.files.push_back(std::move(e));
    }
    if (at != bytes.size()) return std::nullopt;
    return m;
}

std::optional<std::string> SealedFileRoot(const SecretKey& key, const std::filesystem::path& file, std::string* id) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    crypto_generichash_state state;
    {
        SecretKey::Access open(key);
        // The key's bytes are read only while the Access object lives; the hash is keyed with the
        // whole key and gives kRoot bytes.
        crypto_generichash_init(&state, key.data(), SecretKey::kBytes, kRoot);
    }
    std::vector<char> chunk(1 << 20);
    bool ok = true;
    std::string head;
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
        // An interrupted read is retried at the same offset.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // This collects the file's first bytes across reads: a first read of 10 bytes and a second
        // of 1000 leave 34 bytes, still in file order.
        if (head.size() < 24) head.append(chunk.data(), static_cast<std::size_t>(std::min<ssize_t>(n, 24)));
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()),
                                  static_cast<std::size_t>(n));
        at += n;
    }
    // errno is saved before close, which may change it, and restored on failure.
    const int err = errno;
    ::close(fd);
    std::string root(kRoot, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(root.data()), kRoot);
    if (!ok) {
        errno = err;
        return std::nullopt;
    }
    // The id is bytes 8 to 23 of the file; a file shorter than 24 bytes gets 16 zero bytes.
    if (id) *id = head.size() >= 24 ? head.substr(8, kId) : std::string(kId, '\0');
    return root;
}

}  // namespace velmora
