#include "core/storage/TextChain.h"

#include <cstring>
#include <optional>
#include <unordered_map>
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

// A leftover record of a chain: its piece blanked, the rest kept.
std::string Leftover(const ChainLayout& layout, const char* rec) {
    std::string r(rec, static_cast<std::size_t>(layout.recordLength));
    std::memset(r.data() + layout.textOffset, ' ', kChainPiece);
    if (layout.zeroNextOnLeftover) PutI32(r.data() + layout.nextOffset, 0);
    return r;
}

// The record of one piece; was: the record's bytes now when it is reused, else nullptr.
std::string PieceRecord(const ChainLayout& layout, const std::string* was, std::int32_t key, std::string_view kind,
                        std::string_view text, std::size_t piece, std::int32_t next) {
    std::string r(static_cast<std::size_t>(layout.recordLength), '\0');
    if (!layout.freshRecordEachWrite && was) r = *was;  // keeps what it had
    r[0] = '\0';
    PutI32(r.data() + layout.keyOffset, key);
    PutText(r.data() + layout.kindOffset, layout.kindWidth, kind);
    if (layout.freshRecordEachWrite) {
        std::memset(r.data() + 5, ' ', 8);  // the 8 reserved characters of a day record
        std::memset(r.data() + layout.reservedOffset, 0, 4);
    }
    PutText(r.data() + layout.textOffset, kChainPiece, text.substr(piece * kChainPiece, kChainPiece));
    PutI32(r.data() + layout.nextOffset, next);
    return r;
}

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
        ok = batch.add(i, Leftover(layout, rec), std::string(rec, len));
        return ok;
    });
    ok = ok && batch.flush();

    auto positionOf = [&](std::size_t piece) {
        return piece < reused.size() ? reused[piece] : n + 1 + static_cast<std::int32_t>(piece - reused.size());
    };
    for (std::size_t piece = 0; ok && piece < pieces; ++piece) {
        const bool isReused = piece < reused.size();
        std::string r = PieceRecord(layout, isReused ? &reusedBytes[piece] : nullptr, key, kind, text, piece,
                                    piece + 1 < pieces ? positionOf(piece + 1) : -1);
        ok = batch.add(positionOf(piece), std::move(r), isReused ? std::move(reusedBytes[piece]) : std::string());
    }
    ok = ok && batch.flush();
    if (!transaction) return ok;
    return transaction->Commit() && ok;
}

bool ChainWriteMany(RecordFile& file, const ChainLayout& layout, const std::vector<ChainText>& texts) {
    if (texts.empty()) return true;
    std::optional<WriteTransaction> transaction;
    if (file.folder()) {
        transaction.emplace(*file.folder());
        if (!transaction->ok()) return false;
    }
    if (!file.open()) return false;
    const std::size_t len = static_cast<std::size_t>(layout.recordLength);
    // The texts by owner and kind word; a second text of the same owner and kind starts a
    // new round, as it sees what the first one wrote.
    struct Target {
        std::size_t pieces;
        std::vector<std::int32_t> reused;
    };
    bool ok = true;
    for (std::size_t from = 0; ok && from < texts.size();) {
        std::unordered_map<std::int32_t, std::vector<std::pair<std::string, std::size_t>>> byKey;
        std::vector<Target> targets;
        std::size_t to = from;
        for (; to < texts.size(); ++to) {
            const ChainText& t = texts[to];
            if (t.kind.size() > static_cast<std::size_t>(layout.kindWidth)) return false;
            auto& kinds = byKey[t.key];
            std::string kind = NormalizeKind(t.kind);
            bool twice = false;
            for (const auto& k : kinds) twice = twice || k.first == kind;
            if (twice) break;
            kinds.emplace_back(std::move(kind), to - from);
            targets.push_back({(t.text.size() + kChainPiece - 1) / kChainPiece, {}});
        }
        const std::int32_t n = file.count();
        Batch batch(file);
        ok = file.scan(1, [&](std::int32_t i, const char* rec) {
            if (rec[0] == '*') return true;
            auto it = byKey.find(GetI32(rec + layout.keyOffset));
            if (it == byKey.end()) return true;
            const std::string kind = NormalizeKind(std::string_view(rec + layout.kindOffset, layout.kindWidth));
            for (const auto& [wanted, index] : it->second) {
                if (wanted != kind) continue;
                Target& target = targets[index];
                if (target.reused.size() < target.pieces) {
                    target.reused.push_back(i);
                    return true;
                }
                ok = batch.add(i, Leftover(layout, rec), std::string(rec, len));
                return ok;
            }
            return true;
        });
        ok = ok && batch.flush();
        std::int32_t end = n;  // appended pieces follow each other in the order of the texts
        for (std::size_t t = 0; ok && t < targets.size(); ++t) {
            const ChainText& text = texts[from + t];
            const Target& target = targets[t];
            const std::int32_t appendAt = end + 1;
            auto positionOf = [&](std::size_t piece) {
                return piece < target.reused.size()
                           ? target.reused[piece]
                           : appendAt + static_cast<std::int32_t>(piece - target.reused.size());
            };
            for (std::size_t piece = 0; ok && piece < target.pieces; ++piece) {
                // A reused record is rewritten whole: the journal reads what it held.
                std::string was;
                if (!layout.freshRecordEachWrite && piece < target.reused.size() &&
                    !file.read(target.reused[piece], was))
                    ok = false;
                std::string r = PieceRecord(layout, was.empty() ? nullptr : &was, text.key, text.kind, text.text, piece,
                                            piece + 1 < target.pieces ? positionOf(piece + 1) : -1);
                if (ok) ok = batch.add(positionOf(piece), std::move(r), std::string());
            }
            if (target.pieces > target.reused.size())
                end += static_cast<std::int32_t>(target.pieces - target.reused.size());
        }
        ok = ok && batch.flush();
        from = to;
    }
    if (!transaction) return ok;
    return transaction->Commit() && ok;
}

}  // namespace velmora
