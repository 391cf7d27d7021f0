/*
 * Seals a file as a header followed by fixed-size pages, each encrypted and authenticated with
 * XChaCha20-Poly1305 under its own random nonce. The header holds the magic, a version byte, a
 * random 16-byte file id, the page size and the sealed plain length. NewHeader or OpenHeader must
 * run before any SealPage or OpenPage, because they set the id and version that every page binds
 * into its associated data. The padded version seals every page at full size, while the unpadded
 * one seals the last page only for the bytes it has. SealWhole and OpenWhole convert a whole
 * buffer, and VerifySealedFile checks a file on disk page by page.
 */
#include "core/storage/PageSeal.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstring>
#include <vector>

#include "core/storage/Bytes.h"
#include "core/storage/FileIo.h"

namespace velmora {
namespace {

constexpr char kMagic[7] = {'V', 'M', 'S', 'E', 'A', 'L', 'D'};
constexpr unsigned char kPadded = 2, kUnpadded = 1;  // the version byte after the magic
constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kOverheadBytes = kNonce + kTag;
// The length is sealed as if it were the page of this number, which no file reaches.
constexpr std::uint64_t kLengthIndex = ~std::uint64_t{0};

}  // namespace

// The on-disk layout counts kOverhead per page, so it must equal the nonce plus tag that each seal
// adds.
static_assert(PageSeal::kOverhead == kNonce + kTag);

PageSeal::PageSeal(const SecretKey& key, std::string name) : key_(key), name_(std::move(name)) { SodiumReady(); }

// Writes 24 + name size bytes, plus one when padded, and both callers size out to match. Because
// of this, a page copied to another index, to a file with another id, or under another name fails
// its tag.
void PageSeal::AssociatedData(std::uint64_t index, unsigned char* out) const {
    std::memcpy(out, id_, 16);
    PutU64(out + 16, index);
    std::memcpy(out + 24, name_.data(), name_.size());
    // Padded files bind their version, so that no page passes as one of the other form.
    if (version_ == kPadded) out[24 + name_.size()] = kPadded;
}

std::string PageSeal::NewHeader(std::uint64_t length) {
    randombytes_buf(id_, sizeof id_);
    version_ = kPadded;
    return HeaderFor(length);
}

std::string PageSeal::HeaderFor(std::uint64_t length) const {
    std::string header(kHeader, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    std::memcpy(h, kMagic, 7);
    h[7] = version_;
    std::memcpy(h + 8, id_, 16);
    // The page size goes into two little-endian bytes, and OpenHeader rejects a file whose stored
    // size differs from this build's kPage. Bytes 26 to 31 stay zero.
    h[24] = static_cast<unsigned char>(kPage & 0xFF);
    h[25] = static_cast<unsigned char>((kPage >> 8) & 0xFF);
    unsigned char plain[8];
    PutU64(plain, length);
    // The length is sealed like a page, so an altered length fails its tag instead of silently
    // shifting the page layout.
    SealPage(kLengthIndex, reinterpret_cast<const char*>(plain), 8, reinterpret_cast<char*>(h + 32));
    return header;
}

// Only the magic and the version byte are checked, without the key, so a file sealed under another
// key still counts as sealed here.
bool LooksSealed(int fd) {
    unsigned char head[8];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, kMagic, sizeof kMagic) == 0 && (head[7] == kPadded || head[7] == kUnpadded);
}

bool LooksSealed(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool sealed = LooksSealed(fd);
    ::close(fd);
    return sealed;
}

bool PageSeal::OpenHeader(const char* header, std::uint64_t& length) {
    const auto* h = reinterpret_cast<const unsigned char*>(header);
    if (std::memcmp(h, kMagic, 7) != 0 || (h[7] != kPadded && h[7] != kUnpadded) || h[24] != (kPage & 0xFF) ||
        h[25] != ((kPage >> 8) & 0xFF))
        return false;
    // The version and id are set before the length is opened, because its associated data uses
    // both. They stay set even when this returns false.
    version_ = h[7];
    std::memcpy(id_, h + 8, 16);
    unsigned char plain[8];
    if (!OpenPage(kLengthIndex, header + 32, 8, reinterpret_cast<char*>(plain))) return false;
    length = GetU64(plain);
    // A length above 2^40 bytes is refused even when its tag holds.
    return length <= (std::uint64_t{1} << 40);
}

void PageSeal::SealPage(std::uint64_t index, const char* plain, std::size_t n, char* out) const {
    std::vector<unsigned char> ad(24 + name_.size() + (version_ == kPadded ? 1 : 0));
    AssociatedData(index, ad.data());
    auto* nonce = reinterpret_cast<unsigned char*>(out);
    // A fresh nonce per seal means that resealing the same page gives different bytes. The out
    // buffer needs n + kOverhead bytes, with the nonce first.
    randombytes_buf(nonce, kNonce);
    unsigned long long written = 0;
    SecretKey::Access open(key_);
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonce, &written, reinterpret_cast<const unsigned char*>(plain),
                                               n, ad.data(), ad.size(), nullptr, nonce, key_.data());
}

bool PageSeal::OpenPage(std::uint64_t index, const char* sealed, std::size_t n, char* out) const {
    std::vector<unsigned char> ad(24 + name_.size() + (version_ == kPadded ? 1 : 0));
    AssociatedData(index, ad.data());
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed);
    unsigned long long got = 0;
    SecretKey::Access open(key_);
    // Fails when the tag does not match the bytes, the index, the id, the name or the padded
    // version byte, and also when the decrypted size differs from n.
    return crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(out), &got, nullptr,
                                                      nonce + kNonce, n + kTag, ad.data(), ad.size(), nonce,
                                                      key_.data()) == 0 &&
           got == n;
}

std::int64_t PageSeal::FileSize(std::uint64_t length) const {
    // Padded files end right after their last full page. For an unpadded file with length = 2 *
    // kPage + 100, this gives PageOffset(2) + 100 + kOverhead.
    if (version_ == kPadded) return PageOffset(Pages(length));
    const std::uint64_t full = length / kPage, rest = length % kPage;
    return PageOffset(full) + static_cast<std::int64_t>(rest > 0 ? rest + kOverhead : 0);
}

std::size_t PageSeal::SealedBytes(std::uint64_t index, std::uint64_t length) const {
    // Each page of a padded file seals a full kPage, with zeros past the length.
    if (version_ == kPadded) return index < Pages(length) ? kPage : 0;
    return PageBytes(index, length);
}

std::size_t PageSeal::PageBytes(std::uint64_t index, std::uint64_t length) {
    // Page index covers the plain bytes from index * kPage on, so a page that starts at or past
    // the length holds none.
    const std::uint64_t start = index * kPage;
    if (start >= length) return 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(kPage, length - start));
}

std::string VerifySealedFile(const SecretKey& key, const std::string& path, const std::string& name) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // An empty string means the file passed. A missing file is reported as damage rather than as
    // an I/O failure.
    if (fd < 0) return errno == ENOENT ? path + ": damaged or altered (the file is missing)" : IoFailure(path, errno);
    PageSeal seal(key, name);
    std::string why;
    struct stat st {};
    char header[PageSeal::kHeader];
    std::uint64_t length = 0;
    if (::fstat(fd, &st) != 0) {
        why = IoFailure(path, errno);
    } else if (st.st_size < static_cast<off_t>(PageSeal::kHeader) || !PreadFull(fd, header, sizeof header, 0) ||
               !seal.OpenHeader(header, length) || st.st_size != seal.FileSize(length)) {
        why = path + ": damaged or altered (its header or length fails the check)";
    } else {
        // Reading 256 pages per pread bounds the buffer while avoiding one read per page.
        constexpr std::uint64_t kPagesPerRead = 256;
        std::string sealed;
        char plain[PageSeal::kPage];
        for (std::uint64_t first = 0; first < PageSeal::Pages(length) && why.empty(); first += kPagesPerRead) {
            const std::uint64_t end = std::min(PageSeal::Pages(length), first + kPagesPerRead);
            const std::int64_t from = PageSeal::PageOffset(first);
            // The batch ends after the sealed bytes of its last page plus that page's nonce and
            // tag.
            const std::int64_t to = PageSeal::PageOffset(end - 1) +
                                    static_cast<std::int64_t>(seal.SealedBytes(end - 1, length) + kOverheadBytes);
            sealed.resize(static_cast<std::size_t>(to - from));
            if (!PreadFull(fd, sealed.data(), sealed.size(), static_cast<off_t>(from))) {
                why = IoFailure(path, errno);
                break;
            }
            for (std::uint64_t k = first; k < end; ++k)
                if (!seal.OpenPage(k, sealed.data() + (PageSeal::PageOffset(k) - from), seal.SealedBytes(k, length),
                                   plain)) {
                    why = path + ": damaged or altered (page " + std::to_string(k) + " fails its check)";
                    break;
                }
        }
        // Clears the decrypted bytes of the last page opened.
        sodium_memzero(plain, sizeof plain);
    }
    ::close(fd);
    return why;
}

std::string SealWhole(const SecretKey& key, const std::string& name, std::string_view plain) {
    PageSeal seal(key, name);
    // NewHeader always picks the padded form and a new id, so every call gives the output a new
    // identity.
    std::string out = seal.NewHeader(plain.size());
    out.resize(static_cast<std::size_t>(seal.FileSize(plain.size())));
    char page[PageSeal::kPage];
    for (std::uint64_t k = 0; k < PageSeal::Pages(plain.size()); ++k) {
        // Zeroing first makes the tail of a short last page zeros, and those zeros are sealed with
        // it.
        std::fill(page, page + sizeof page, '\0');
        std::copy_n(plain.data() + k * PageSeal::kPage, PageSeal::PageBytes(k, plain.size()), page);
        seal.SealPage(k, page, seal.SealedBytes(k, plain.size()), out.data() + PageSeal::PageOffset(k));
    }
    sodium_memzero(page, sizeof page);
    return out;
}

std::optional<std::string> OpenWhole(const SecretKey& key, const std::string& name, std::string_view sealed) {
    PageSeal seal(key, name);
    std::uint64_t length = 0;
    if (sealed.size() < PageSeal::kHeader || !seal.OpenHeader(sealed.data(), length) ||
        static_cast<std::int64_t>(sealed.size()) != seal.FileSize(length))
        return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    char page[PageSeal::kPage];
    bool ok = true;
    for (std::uint64_t k = 0; k < PageSeal::Pages(length) && ok; ++k) {
        ok = seal.OpenPage(k, sealed.data() + PageSeal::PageOffset(k), seal.SealedBytes(k, length), page);
        // Only the page's real bytes are copied, which drops the padding.
        if (ok) std::copy_n(page, PageSeal::PageBytes(k, length), out.data() + k * PageSeal::kPage);
    }
    sodium_memzero(page, sizeof page);
    // A page that fails gives nullopt and never a partial result, though out already holds the
    // pages opened so far.
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace velmora
