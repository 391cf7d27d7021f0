#include "core/storage/TextChain.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/storage/Bytes.h"

namespace velmora {
namespace {

// The head record's 4 otherwise unread bytes carry the exact length of a stored
// string that ends in 0x20 (which padding would otherwise swallow) and a check of
// it: 16-bit length, 16-bit check, little-endian. Other readers ignore the bytes;
// a stale or foreign value fails the check and the text is trimmed as usual.
std::uint16_t LengthCheck(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    h ^= static_cast<std::uint32_t>(bytes.size()) * 0x9E3779B1u;
    return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
}

// Where a file keeps the spare bytes of rewritten records, they stay as they were
// unless the length is needed; the check keeps a stale value from being trusted.
void PutMarker(std::string& record, const ChainLayout& layout, std::string_view text) {
    char* m = record.data() + layout.markerOffset;
    const bool needed = !text.empty() && text.back() == ' ' && text.size() <= 0xFFFF;
    if (layout.freshRecordEachWrite || needed) std::memset(m, 0, 4);
    if (!needed) return;
    PutU16(m, static_cast<std::uint16_t>(text.size()));
    PutU16(m + 2, LengthCheck(text));
}

std::string ApplyMarker(std::string all, const char* marker) {
    std::size_t trimmed = all.find_last_not_of(' ');
    trimmed = trimmed == std::string::npos ? 0 : trimmed + 1;
    std::size_t len = GetU16(marker);
    if (len > trimmed && len <= all.size() && LengthCheck(std::string_view(all).substr(0, len)) == GetU16(marker + 2)) {
        all.resize(len);
    } else {
        all.resize(trimmed);
    }
    return all;
}

struct Matcher {
    const ChainLayout& layout;
    std::int32_t key;
    std::string wanted;
    bool operator()(const char* rec) const {
        if (rec[0] == '*') return false;
        if (GetI32(rec + layout.keyOffset) != key) return false;
        return NormalizeKind(std::string_view(rec + layout.kindOffset, layout.kindWidth)) == wanted;
    }
};

}  // namespace

const ChainLayout& DiarymLayout() {
    static const ChainLayout layout{241, 1, 13, 20, 33, 37, 237, false, true};
    return layout;
}

const ChainLayout& NotemLayout() {
    static const ChainLayout layout{223, 1, 5, 10, 15, 19, 219, true, false};
    return layout;
}

std::string NormalizeKind(std::string_view kind) {
    std::size_t b = kind.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = kind.find_last_not_of(' ');
    std::string out(kind.substr(b, e - b + 1));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ChainRead(RecordFile& file, const ChainLayout& layout, std::int32_t key, std::string_view kind,
                      std::int32_t start) {
    if (!file.open()) return {};
    const std::int32_t n = file.count();
    Matcher match{layout, key, NormalizeKind(kind)};
    std::string all;
    char marker[4] = {0, 0, 0, 0};
    bool headSeen = false;
    std::int32_t want = start > 0 ? start : 1;
    // Every step moves forward (a next that does not point ahead scans on), so one
    // forward pass over the file follows the chain and cannot loop.
    file.scan(want, [&](std::int32_t i, const char* rec) {
        if (i < want) return true;
        if (!match(rec)) {
            want = i + 1;
            return true;
        }
        if (!headSeen) {
            std::memcpy(marker, rec + layout.markerOffset, 4);
            headSeen = true;
        }
        all.append(rec + layout.textOffset, kChainPiece);
        std::int32_t next = GetI32(rec + layout.nextOffset);
        if (next == -1) return false;
        want = (next <= i || next > n) ? i + 1 : next;
        return true;
    });
    return ApplyMarker(std::move(all), marker);
}

bool ChainWrite(RecordFile& file, const ChainLayout& layout, std::int32_t key, std::string_view kind,
                std::string_view text) {
    if (kind.size() > static_cast<std::size_t>(layout.kindWidth)) return false;
    if (!file.open()) return false;
    const std::int32_t n = file.count();
    const std::size_t len = static_cast<std::size_t>(layout.recordLength);
    const std::string snapshot = file.readRange(1, n);
    if (snapshot.size() != static_cast<std::size_t>(n) * len) return false;
    auto rec = [&](std::int32_t i) { return snapshot.data() + static_cast<std::size_t>(i - 1) * len; };
    Matcher match{layout, key, NormalizeKind(kind)};

    std::vector<std::pair<std::int32_t, std::string>> writes;
    auto blankText = [&](std::int32_t i, bool zeroNext, bool zeroMarker) {
        std::string r(rec(i), len);
        std::memset(r.data() + layout.textOffset, ' ', kChainPiece);
        if (zeroNext) PutI32(r.data() + layout.nextOffset, 0);
        if (zeroMarker) std::memset(r.data() + layout.markerOffset, 0, 4);
        writes.emplace_back(i, std::move(r));
    };

    std::int32_t pos = 1;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (match(rec(i))) {
            blankText(i, false, layout.freshRecordEachWrite);
            pos = i;
            break;
        }
        pos = i + 1;
    }

    std::string_view rest = text;
    bool head = true;
    while (!rest.empty()) {
        std::string r(len, '\0');
        if (!layout.freshRecordEachWrite && pos <= n) r.assign(rec(pos), len);  // keeps what it had
        r[0] = '\0';
        PutI32(r.data() + layout.keyOffset, key);
        PutText(r.data() + layout.kindOffset, layout.kindWidth, kind);
        if (layout.freshRecordEachWrite) {
            std::memset(r.data() + 5, ' ', 8);  // the 8 reserved characters of a day record
            std::memset(r.data() + layout.markerOffset, 0, 4);
        }
        if (head) PutMarker(r, layout, text);
        head = false;
        PutText(r.data() + layout.textOffset, kChainPiece, rest.substr(0, kChainPiece));

        std::int32_t cur = pos;
        pos = cur + 1;
        for (std::int32_t i = pos; i <= n; ++i) {
            if (match(rec(i))) {
                pos = i;
                break;
            }
            pos = i + 1;
        }
        rest = rest.size() > static_cast<std::size_t>(kChainPiece) ? rest.substr(kChainPiece) : std::string_view{};
        PutI32(r.data() + layout.nextOffset, rest.empty() ? -1 : pos);
        writes.emplace_back(cur, std::move(r));
    }

    for (std::int32_t i = pos; i <= n; ++i) {
        if (match(rec(i))) blankText(i, layout.zeroNextOnLeftover, false);
    }
    return file.writeMany(writes);
}

}  // namespace velmora
