/*
 * Indexes a record file's text chains. One pass, either Build or a Pass fed by another reader,
 * describes each record by key, kind number and flags, links the records of one (key, kind) in
 * file order through nextSame, and keeps each chain's first record in a per-kind head list sorted
 * by key. The index is stored on the RecordFile. Kept reuses it only while the folder's generation
 * and the record count still match, and Of rebuilds it otherwise. Written follows each later
 * record write, and a write it cannot follow marks the index broken.
 */
#include "core/storage/ChainIndex.h"

#include <algorithm>
#include <memory>

#include "core/storage/Bytes.h"
#include "core/storage/Folder.h"
#include "core/storage/Trim.h"

namespace velmora {

ChainIndex* ChainIndex::Kept(RecordFile& file, const ChainLayout& layout) {
    if (!file.open()) return nullptr;
    Folder* folder = file.folder();
    // The layout is compared by address, not by contents. A file with no folder never passes this
    // test, so its index is rebuilt on each call.
    auto* kept = dynamic_cast<ChainIndex*>(file.index());
    // A file outside a data folder has no change counter to tell another writer: it is
    // read afresh each time.
    if (kept && folder && !kept->broken_ && &kept->layout_ == &layout && kept->generation_ == folder->generation() &&
        kept->count() == file.count())
        return kept;
    return nullptr;
}

ChainIndex* ChainIndex::Of(RecordFile& file, const ChainLayout& layout) {
    if (ChainIndex* kept = Kept(file, layout)) return kept;
    // The old index is dropped first, so a failed pass leaves the file with none.
    file.DropIndex();
    std::unique_ptr<ChainIndex> index = BuildApart(file, layout);
    ChainIndex* raw = index.get();
    // Adopted after the pass: the generation it takes is the one the pass saw (a pass
    // outside a session looks for others' changes itself).
    return raw && Adopt(file, layout, std::move(index)) ? raw : nullptr;
}

std::unique_ptr<ChainIndex> ChainIndex::BuildApart(RecordFile& file, const ChainLayout& layout) {
    if (!file.open()) return nullptr;
    return Build(file, layout);
}

bool ChainIndex::Adopt(RecordFile& file, const ChainLayout& layout, std::unique_ptr<ChainIndex> index) {
    if (!index || &index->layout_ != &layout || !file.open() || index->count() != file.count()) return false;
    Folder* folder = file.folder();
    // Generation 0 outside a folder is never compared, because Kept rejects a file without a
    // folder.
    index->generation_ = folder ? folder->generation() : 0;
    file.SetIndex(std::move(index));
    return true;
}

std::unique_ptr<ChainIndex> ChainIndex::Build(RecordFile& file, const ChainLayout& layout) {
    Pass pass(layout, file.count());
    // Every record from number 1 is fed to the pass. A scan that fails yields nullptr and nothing
    // is built.
    if (!file.scan(1, [&pass](std::int32_t n, const char* rec) {
            pass.See(n, rec);
            return true;
        }))
        return nullptr;
    return pass.Finish();
}

ChainIndex::Pass::Pass(const ChainLayout& layout, std::int32_t records) : index_(new ChainIndex(layout)) {
    index_->records_.reserve(static_cast<std::size_t>(std::max(records, 0)));
}

void ChainIndex::Pass::See(std::int32_t n, const char* rec) {
    ChainIndex& index = *index_;
    // The links below assume every record from the first, in order.
    if (skipped_ || static_cast<std::size_t>(n) != index.records_.size() + 1) {
        skipped_ = true;
        return;
    }
    const Info info = index.Describe(rec);
    index.records_.push_back(info);
    if (info.kind == 0) return;
    // The kind goes in the high 32 bits and the key in the low ones: kind 2 with key 7 gives
    // 0x0000000200000007. The key is cast to uint32 first so that a negative key cannot spill into
    // the kind bits.
    const std::uint64_t id = (static_cast<std::uint64_t>(info.kind) << 32) | static_cast<std::uint32_t>(info.key);
    // The fast path is for a record in the same chain as the previous one. It links through the
    // cached pointer into tails_, which stays valid because unordered_map nodes do not move on
    // insertion.
    if (lastTail_ && id == lastId_) {
        index.records_[static_cast<std::size_t>(*lastTail_ - 1)].nextSame = n;
        *lastTail_ = n;
        return;
    }
    auto [tail, made] = tails_.try_emplace(id, n);
    if (made) {
        // A chain's first record becomes its head. heads_ is indexed by kind - 1 because kind
        // holds the kind number + 1.
        index.heads_[info.kind - 1].emplace_back(info.key, n);
    } else {
        index.records_[static_cast<std::size_t>(tail->second - 1)].nextSame = n;
        tail->second = n;
    }
    lastId_ = id;
    lastTail_ = &tail->second;
}

std::unique_ptr<ChainIndex> ChainIndex::Pass::Finish() {
    if (!index_ || skipped_) return nullptr;
    // Heads were appended in file order and are sorted by key here. Each key appears once per
    // kind, because a head is added only when its tail is new.
    for (Heads& heads : index_->heads_) std::sort(heads.begin(), heads.end());
    // tails_ is cleared together with lastTail_, because that pointer points into it.
    tails_.clear();
    lastTail_ = nullptr;
    return std::move(index_);
}

bool ChainIndex::Pass::KeepFor(RecordFile& file) {
    std::unique_ptr<ChainIndex> index = Finish();
    if (!index) return false;
    const ChainLayout& layout = index->layout_;
    return Adopt(file, layout, std::move(index));
}

// Kind numbers are given in first-seen order. A head list is added in step, so heads_[number]
// always exists.
std::uint32_t ChainIndex::KindNumber(std::string_view normalizedKind) {
    auto it = kindNumbers_.find(std::string(normalizedKind));
    if (it != kindNumbers_.end()) return it->second;
    const auto number = static_cast<std::uint32_t>(kinds_.size());
    kinds_.emplace_back(normalizedKind);
    kindNumbers_.emplace(kinds_.back(), number);
    heads_.emplace_back();
    return number;
}

ChainIndex::Info ChainIndex::Describe(const char* rec) {
    Info info;
    info.key = GetI32(rec + layout_.keyOffset);
    const std::string_view raw(rec + layout_.kindOffset, static_cast<std::size_t>(layout_.kindWidth));
    // The exact word is read again only when the raw field differs from the previous record's. The
    // kind number is then looked up lazily.
    if (raw != lastRaw_) {
        lastRaw_.assign(raw);
        const std::string_view exact = TrimBlanks(raw);
        const Listed listed = exact == "Diary"          ? Listed::Diary
                              : exact == "Plan"         ? Listed::Plan
                              : exact == "ImageComment" ? Listed::ImageComment
                                                        : Listed::None;
        lastListed_ = static_cast<std::uint32_t>(listed) & 3u;
        lastKind_ = 0;
    }
    info.listed = lastListed_;
    // A record starting with '*' is deleted. It keeps its key and listed word, but its kind stays
    // 0, so it joins no chain.
    if (rec[0] == '*') return info;
    // Distinct kind words number far fewer than records, so 29 bits hold them.
    if (lastKind_ == 0) lastKind_ = (KindNumber(NormalizeKind(raw)) + 1) & 0x1FFFFFFFu;
    info.kind = lastKind_;
    const std::string_view piece(rec + layout_.textOffset, kChainPiece);
    // A record counts as a leftover when its text piece is all spaces and, where the layout asks
    // for it, its next field is 0.
    info.leftover = piece.find_first_not_of(' ') == std::string_view::npos &&
                            (!layout_.zeroNextOnLeftover || GetI32(rec + layout_.nextOffset) == 0)
                        ? 1
                        : 0;
    return info;
}

ChainIndex::Heads::iterator ChainIndex::FindHead(Heads& heads, std::int32_t key) {
    auto it =
        std::lower_bound(heads.begin(), heads.end(), key,
                         [](const std::pair<std::int32_t, std::int32_t>& h, std::int32_t k) { return h.first < k; });
    // Returns end when the key has no chain of this kind.
    return it != heads.end() && it->first == key ? it : heads.end();
}

std::vector<std::int32_t> ChainIndex::Records(std::int32_t key, std::string_view normalizedKind) const {
    std::vector<std::int32_t> out;
    auto kind = kindNumbers_.find(std::string(normalizedKind));
    if (kind == kindNumbers_.end()) return out;
    const Heads& heads = heads_[kind->second];
    auto it =
        std::lower_bound(heads.begin(), heads.end(), key,
                         [](const std::pair<std::int32_t, std::int32_t>& h, std::int32_t k) { return h.first < k; });
    if (it == heads.end() || it->first != key) return out;
    // Follows nextSame from the head until it reaches 0.
    for (std::int32_t n = it->second; n != 0; n = records_[static_cast<std::size_t>(n - 1)].nextSame) out.push_back(n);
    return out;
}

bool ChainIndex::IsLeftover(std::int32_t n) const {
    // A record number outside 1..count reads as not a leftover.
    return n >= 1 && n <= count() && records_[static_cast<std::size_t>(n - 1)].leftover;
}

// Puts n into its chain in file order. For example, with chain 3 → 9, linking 5 sees that 3's next
// record (9) is past 5, so it sets 5.next = 9 and 3.next = 5.
void ChainIndex::Link(std::int32_t n) {
    Info& info = records_[static_cast<std::size_t>(n - 1)];
    info.nextSame = 0;
    if (info.kind == 0) return;
    Heads& heads = heads_[info.kind - 1];
    auto head = FindHead(heads, info.key);
    // The key had no chain yet, so n becomes its head, inserted at its sorted place.
    if (head == heads.end()) {
        auto at = std::lower_bound(heads.begin(), heads.end(), std::pair{info.key, n});
        heads.insert(at, {info.key, n});
        return;
    }
    if (n < head->second) {
        info.nextSame = head->second;
        head->second = n;
        return;
    }
    std::int32_t p = head->second;
    while (true) {
        Info& at = records_[static_cast<std::size_t>(p - 1)];
        if (at.nextSame == 0 || at.nextSame > n) {
            info.nextSame = at.nextSame;
            at.nextSame = n;
            return;
        }
        p = at.nextSame;
    }
}

void ChainIndex::Unlink(std::int32_t n) {
    Info& info = records_[static_cast<std::size_t>(n - 1)];
    if (info.kind == 0) return;
    Heads& heads = heads_[info.kind - 1];
    auto head = FindHead(heads, info.key);
    if (head == heads.end()) return;
    // When the head record has no successor, the key's entry is erased. Otherwise the next record
    // becomes the head.
    if (head->second == n) {
        if (info.nextSame == 0)
            heads.erase(head);
        else
            head->second = info.nextSame;
    } else {
        for (std::int32_t p = head->second; p != 0;) {
            Info& at = records_[static_cast<std::size_t>(p - 1)];
            if (at.nextSame == n) {
                at.nextSame = info.nextSame;
                break;
            }
            p = at.nextSame;
        }
    }
    // The link is cleared so that a later Link starts from nothing stale.
    info.nextSame = 0;
}

void ChainIndex::Written(std::int32_t n, const char* record) {
    if (broken_) return;
    if (n < 1 || n > count() + 1) {
        broken_ = true;  // a write past the end leaves a gap of records it never saw
        return;
    }
    Info info = Describe(record);
    // A record one past the end is appended and linked.
    if (n == count() + 1) {
        records_.push_back(info);
        Link(n);
        return;
    }
    Info& was = records_[static_cast<std::size_t>(n - 1)];
    // When key and kind are unchanged, the chain position is kept and only the leftover and listed
    // flags are refreshed.
    if (was.key == info.key && was.kind == info.kind) {
        // The same chain: only what the record says of itself changes.
        info.nextSame = was.nextSame;
        was = info;
        return;
    }
    // Unlink must run before the overwrite, because it reads the record's old key and kind to find
    // the old chain.
    Unlink(n);
    records_[static_cast<std::size_t>(n - 1)] = info;
    Link(n);
}

}  // namespace velmora
