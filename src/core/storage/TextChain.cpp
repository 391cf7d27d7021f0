#include "core/storage/TextChain.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/storage/Bytes.h"

namespace velmora {
namespace {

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
    std::int32_t want = start > 0 ? start : 1;
    // Every step moves forward (a next that does not point ahead scans on), so one
    // forward pass over the file follows the chain and cannot loop.
    file.scan(want, [&](std::int32_t i, const char* rec) {
        if (i < want) return true;
        if (!match(rec)) {
            want = i + 1;
            return true;
        }
        all.append(rec + layout.textOffset, kChainPiece);
        std::int32_t next = GetI32(rec + layout.nextOffset);
        if (next == -1) return false;
        want = (next <= i || next > n) ? i + 1 : next;
        return true;
    });
    const std::size_t end = all.find_last_not_of(' ');
    all.resize(end == std::string::npos ? 0 : end + 1);
    return all;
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
    auto blankText = [&](std::int32_t i, bool zeroNext) {
        std::string r(rec(i), len);
        std::memset(r.data() + layout.textOffset, ' ', kChainPiece);
        if (zeroNext) PutI32(r.data() + layout.nextOffset, 0);
        writes.emplace_back(i, std::move(r));
    };

    std::int32_t pos = 1;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (match(rec(i))) {
            blankText(i, false);
            pos = i;
            break;
        }
        pos = i + 1;
    }

    std::string_view rest = text;
    while (!rest.empty()) {
        std::string r(len, '\0');
        if (!layout.freshRecordEachWrite && pos <= n) r.assign(rec(pos), len);  // keeps what it had
        r[0] = '\0';
        PutI32(r.data() + layout.keyOffset, key);
        PutText(r.data() + layout.kindOffset, layout.kindWidth, kind);
        if (layout.freshRecordEachWrite) {
            std::memset(r.data() + 5, ' ', 8);  // the 8 reserved characters of a day record
            std::memset(r.data() + layout.reservedOffset, 0, 4);
        }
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
        if (match(rec(i))) blankText(i, layout.zeroNextOnLeftover);
    }
    return file.writeMany(writes);
}

}  // namespace velmora
