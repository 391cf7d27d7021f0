#include "core/storage/TextChain.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/storage/Bytes.h"
#include "core/storage/Folder.h"

namespace velmora {
namespace {

// Writes collected records in blocks of a bounded size, with their bytes as they were.
class Batch {
public:
    explicit Batch(RecordFile& file) : file_(file) {}
    bool add(std::int32_t n, std::string record, std::string original) {
        records_.emplace_back(n, std::move(record));
        originals_.push_back(std::move(original));
        return records_.size() < kMax || flush();
    }
    bool flush() {
        const bool ok = file_.writeMany(records_, &originals_);
        records_.clear();
        originals_.clear();
        return ok;
    }

private:
    static constexpr std::size_t kMax = 4096;
    RecordFile& file_;
    std::vector<std::pair<std::int32_t, std::string>> records_;
    std::vector<std::string> originals_;
};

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
    // The scan and the writes see the same file: no other process changes it in between.
    std::optional<WriteTransaction> transaction;
    if (file.folder()) {
        transaction.emplace(*file.folder());
        if (!transaction->ok()) return false;
    }
    if (!file.open()) return false;
    const std::int32_t n = file.count();
    const std::size_t len = static_cast<std::size_t>(layout.recordLength);
    const std::size_t pieces = (text.size() + kChainPiece - 1) / kChainPiece;
    Matcher match{layout, key, NormalizeKind(kind)};

    // One pass in bounded memory: the key's first records are kept for the pieces (the
    // head first), the ones after them are blanked as they are found, in batches.
    std::vector<std::int32_t> reused;
    std::vector<std::string> reusedBytes;
    Batch batch(file);
    bool ok = file.scan(1, [&](std::int32_t i, const char* rec) {
        if (!match(rec)) return true;
        if (reused.size() < pieces) {
            reused.push_back(i);
            reusedBytes.emplace_back(rec, len);
            return true;
        }
        std::string r(rec, len);
        std::memset(r.data() + layout.textOffset, ' ', kChainPiece);
        if (layout.zeroNextOnLeftover) PutI32(r.data() + layout.nextOffset, 0);
        ok = batch.add(i, std::move(r), std::string(rec, len));
        return ok;
    });
    ok = ok && batch.flush();

    auto positionOf = [&](std::size_t piece) {
        return piece < reused.size() ? reused[piece]
                                     : n + 1 + static_cast<std::int32_t>(piece - reused.size());
    };
    for (std::size_t piece = 0; ok && piece < pieces; ++piece) {
        const bool isReused = piece < reused.size();
        std::string r(len, '\0');
        if (!layout.freshRecordEachWrite && isReused) r = reusedBytes[piece];  // keeps what it had
        r[0] = '\0';
        PutI32(r.data() + layout.keyOffset, key);
        PutText(r.data() + layout.kindOffset, layout.kindWidth, kind);
        if (layout.freshRecordEachWrite) {
            std::memset(r.data() + 5, ' ', 8);  // the 8 reserved characters of a day record
            std::memset(r.data() + layout.reservedOffset, 0, 4);
        }
        PutText(r.data() + layout.textOffset, kChainPiece, text.substr(piece * kChainPiece, kChainPiece));
        PutI32(r.data() + layout.nextOffset, piece + 1 < pieces ? positionOf(piece + 1) : -1);
        ok = batch.add(positionOf(piece), std::move(r), isReused ? std::move(reusedBytes[piece]) : std::string());
    }
    ok = ok && batch.flush();
    if (!transaction) return ok;
    return transaction->Commit() && ok;
}

}  // namespace velmora
