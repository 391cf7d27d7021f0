#include "core/storage/TextChain.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/storage/Bytes.h"
#include "core/storage/ChainIndex.h"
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
    std::optional<ReadSession> session;
    if (file.folder()) {
        session.emplace(*file.folder());
        if (!session->ok()) return {};
    }
    ChainIndex* index = ChainIndex::Of(file, layout);
    if (!index) return {};
    const std::vector<std::int32_t> records = index->Records(key, NormalizeKind(kind));
    const std::int32_t n = index->count();
    std::string all, run;
    std::int32_t runFirst = 0, runLast = -1;  // the records held in run
    const auto len = static_cast<std::size_t>(layout.recordLength);
    std::int32_t want = start > 0 ? start : 1;
    // The records of the key in file order stand for a forward scan: every step moves
    // forward (a next that does not point ahead goes on with the next matching record),
    // so a damaged chain cannot loop.
    for (auto it = std::lower_bound(records.begin(), records.end(), want); it != records.end();
         it = std::lower_bound(it + 1, records.end(), want)) {
        const std::int32_t i = *it;
        if (i > runLast) {
            // The pieces of a text mostly stand side by side: they are read in one go.
            auto last = it;
            while (last + 1 != records.end() && *(last + 1) == *last + 1 && *last - i < 15) ++last;
            run = file.readRange(i, *last);
            if (run.size() != static_cast<std::size_t>(*last - i + 1) * len) break;
            runFirst = i;
            runLast = *last;
        }
        const char* rec = run.data() + static_cast<std::size_t>(i - runFirst) * len;
        all.append(rec + layout.textOffset, kChainPiece);
        const std::int32_t next = GetI32(rec + layout.nextOffset);
        if (next == -1) break;
        want = (next <= i || next > n) ? i + 1 : next;
    }
    const std::size_t end = all.find_last_not_of(' ');
    all.resize(end == std::string::npos ? 0 : end + 1);
    return all;
}

namespace {

// Adds the records that store text as the chain whose records are listed (file order),
// appending past end when it needs more: the first records carry the pieces, the ones
// after them are blanked (a leftover blanked before is left as it is). False when a
// record could not be read or written.
bool PlanChain(RecordFile& file, const ChainLayout& layout, const ChainIndex& index,
               const std::vector<std::int32_t>& listed, std::int32_t key, std::string_view kind, std::string_view text,
               std::int32_t appendAt, Batch& batch) {
    const std::size_t pieces = (text.size() + kChainPiece - 1) / kChainPiece;
    const std::size_t reused = std::min(pieces, listed.size());
    std::string was;
    for (std::size_t k = reused; k < listed.size(); ++k) {
        if (index.IsLeftover(listed[k])) continue;
        if (!file.read(listed[k], was)) return false;
        if (!batch.add(listed[k], Leftover(layout, was.data()), was)) return false;
    }
    auto positionOf = [&](std::size_t piece) {
        return piece < reused ? listed[piece] : appendAt + static_cast<std::int32_t>(piece - reused);
    };
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        // A piece of a notebook keeps the rest of the record it reuses; a day record is
        // made afresh, and the journal reads what it held.
        was.clear();
        if (!layout.freshRecordEachWrite && piece < reused && !file.read(listed[piece], was)) return false;
        std::string r = PieceRecord(layout, was.empty() ? nullptr : &was, key, kind, text, piece,
                                    piece + 1 < pieces ? positionOf(piece + 1) : -1);
        if (!batch.add(positionOf(piece), std::move(r), std::move(was))) return false;
    }
    return true;
}

std::size_t Appended(const std::vector<std::int32_t>& listed, std::string_view text) {
    const std::size_t pieces = (text.size() + kChainPiece - 1) / kChainPiece;
    return pieces > listed.size() ? pieces - listed.size() : 0;
}

}  // namespace

bool ChainWrite(RecordFile& file, const ChainLayout& layout, std::int32_t key, std::string_view kind,
                std::string_view text) {
    if (kind.size() > static_cast<std::size_t>(layout.kindWidth)) return false;
    // The index and the writes see the same file: no other process changes it in between.
    std::optional<WriteTransaction> transaction;
    if (file.folder()) {
        transaction.emplace(*file.folder());
        if (!transaction->ok()) return false;
    }
    ChainIndex* index = ChainIndex::Of(file, layout);
    bool ok = index != nullptr;
    if (ok) {
        const std::vector<std::int32_t> listed = index->Records(key, NormalizeKind(kind));
        Batch batch(file);
        ok = PlanChain(file, layout, *index, listed, key, kind, text, index->count() + 1, batch) && batch.flush();
    }
    if (!transaction) return ok;
    return transaction->Commit() && ok;
}

bool ChainWriteMany(RecordFile& file, const ChainLayout& layout, const std::vector<ChainText>& texts) {
    if (texts.empty()) return true;
    for (const ChainText& t : texts)
        if (t.kind.size() > static_cast<std::size_t>(layout.kindWidth)) return false;
    std::optional<WriteTransaction> transaction;
    if (file.folder()) {
        transaction.emplace(*file.folder());
        if (!transaction->ok()) return false;
    }
    bool ok = true;
    // A second text of the same owner and kind starts a new round, as it sees what the
    // first one wrote; within a round appended pieces follow each other in text order.
    for (std::size_t from = 0; ok && from < texts.size();) {
        ChainIndex* index = ChainIndex::Of(file, layout);
        if (!index) {
            ok = false;
            break;
        }
        std::unordered_map<std::int32_t, std::vector<std::string>> seen;
        struct Target {
            std::size_t text;
            std::vector<std::int32_t> listed;
        };
        std::vector<Target> targets;
        std::size_t to = from;
        for (; to < texts.size(); ++to) {
            const ChainText& t = texts[to];
            std::string kind = NormalizeKind(t.kind);
            auto& kinds = seen[t.key];
            if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) break;
            targets.push_back({to, index->Records(t.key, kind)});
            kinds.push_back(std::move(kind));
        }
        // The targets' records are apart, so a batch written part way changes no record
        // a later target looks at; appended pieces were placed beforehand.
        std::int32_t appendAt = index->count() + 1;
        std::vector<std::int32_t> appendAts;
        for (const Target& target : targets) {
            appendAts.push_back(appendAt);
            appendAt += static_cast<std::int32_t>(Appended(target.listed, texts[target.text].text));
        }
        Batch batch(file);
        for (std::size_t t = 0; ok && t < targets.size(); ++t) {
            const ChainText& text = texts[targets[t].text];
            ok =
                PlanChain(file, layout, *index, targets[t].listed, text.key, text.kind, text.text, appendAts[t], batch);
        }
        ok = ok && batch.flush();
        from = to;
    }
    if (!transaction) return ok;
    return transaction->Commit() && ok;
}

}  // namespace velmora
