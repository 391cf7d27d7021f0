#include "core/storage/ChainIndex.h"

#include <algorithm>
#include <memory>

#include "core/storage/Bytes.h"
#include "core/storage/Folder.h"
#include "core/storage/Trim.h"

namespace velmora {

ChainIndex* ChainIndex::Of(RecordFile& file, const ChainLayout& layout) {
    if (!file.open()) return nullptr;
    Folder* folder = file.folder();
    auto* kept = dynamic_cast<ChainIndex*>(file.index());
    // A file outside a data folder has no change counter to tell another writer: it is
    // read afresh each time.
    if (kept && folder && !kept->broken_ && &kept->layout_ == &layout && kept->generation_ == folder->generation() &&
        kept->count_ == file.count())
        return kept;
    file.DropIndex();
    std::unique_ptr<ChainIndex> index(new ChainIndex(layout, 0));
    if (!index->Build(file)) return nullptr;
    // Taken after the pass: a pass outside a session looks for others' changes itself.
    index->generation_ = folder ? folder->generation() : 0;
    ChainIndex* raw = index.get();
    file.SetIndex(std::move(index));
    return raw;
}

bool ChainIndex::Build(RecordFile& file) {
    owner_.reserve(static_cast<std::size_t>(file.count()));
    return file.scan(1, [&](std::int32_t n, const char* rec) {
        Add(n, rec, true);
        return true;
    });
}

std::uint64_t ChainIndex::IdOf(std::int32_t key, std::string_view normalizedKind, bool make) {
    std::uint32_t number;
    auto it = kindNumbers_.find(std::string(normalizedKind));
    if (it != kindNumbers_.end()) {
        number = it->second;
    } else {
        if (!make) return ~std::uint64_t{0};
        number = static_cast<std::uint32_t>(kinds_.size());
        kinds_.emplace_back(normalizedKind);
        kindNumbers_.emplace(kinds_.back(), number);
    }
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) << 32) | number;
}

std::span<const std::int32_t> ChainIndex::Records(std::int32_t key, std::string_view normalizedKind) const {
    auto kind = kindNumbers_.find(std::string(normalizedKind));
    if (kind == kindNumbers_.end()) return {};
    auto it = slots_.find((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) << 32) | kind->second);
    if (it == slots_.end()) return {};
    return chains_[it->second];
}

bool ChainIndex::IsLeftover(std::int32_t n) const {
    return n >= 1 && n <= count_ && (owner_[static_cast<std::size_t>(n - 1)] & kLeftoverBit) != 0;
}

void ChainIndex::Add(std::int32_t n, const char* rec, bool appending) {
    if (appending) {
        ++count_;
        owner_.push_back(0);
    }
    const std::int32_t key = GetI32(rec + layout_.keyOffset);
    const std::string_view raw(rec + layout_.kindOffset, static_cast<std::size_t>(layout_.kindWidth));
    const std::string_view exact = TrimBlanks(raw);
    if (exact == "Diary")
        listed_[n] = {key, Listed::Diary};
    else if (exact == "Plan")
        listed_[n] = {key, Listed::Plan};
    else if (exact == "ImageComment")
        listed_[n] = {key, Listed::ImageComment};
    if (rec[0] == '*') return;
    const std::uint64_t id = IdOf(key, NormalizeKind(raw), true);
    auto [slot, made] = slots_.try_emplace(id, static_cast<std::uint32_t>(chains_.size()));
    if (made) chains_.emplace_back();
    std::vector<std::int32_t>& chain = chains_[slot->second];
    if (chain.empty() || chain.back() < n)
        chain.push_back(n);
    else
        chain.insert(std::lower_bound(chain.begin(), chain.end(), n), n);
    const std::string_view piece(rec + layout_.textOffset, kChainPiece);
    const bool blank = piece.find_first_not_of(' ') == std::string_view::npos &&
                       (!layout_.zeroNextOnLeftover || GetI32(rec + layout_.nextOffset) == 0);
    owner_[static_cast<std::size_t>(n - 1)] = (slot->second + 1) | (blank ? kLeftoverBit : 0);
}

void ChainIndex::Remove(std::int32_t n) {
    std::uint32_t& owner = owner_[static_cast<std::size_t>(n - 1)];
    if (const std::uint32_t chain = owner & ~kLeftoverBit; chain != 0) {
        std::vector<std::int32_t>& records = chains_[chain - 1];
        auto it = std::lower_bound(records.begin(), records.end(), n);
        if (it != records.end() && *it == n) records.erase(it);
    }
    owner = 0;
    listed_.erase(n);
}

void ChainIndex::Written(std::int32_t n, const char* record) {
    if (broken_) return;
    if (n < 1 || n > count_ + 1) {
        broken_ = true;  // a write past the end leaves a gap of records it never saw
        return;
    }
    const bool appending = n == count_ + 1;
    if (!appending) Remove(n);
    Add(n, record, appending);
}

}  // namespace velmora
