#pragma once
// Where the text chains of a record file lie: for each owner and kind word the records that
// match it, in file order, found in one pass over the file and kept in step with every record
// this process writes. Reads and saves then touch only the records of their own text.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/storage/RecordFile.h"
#include "core/storage/TextChain.h"

namespace velmora {

class ChainIndex : public RecordIndex {
public:
    // The index of file, built now when none is kept or the one kept may be stale (another
    // process changed the folder, a transaction rolled back). Call it inside a session of
    // the file's folder, so that such changes have been seen. nullptr when the file cannot
    // be read.
    static ChainIndex* Of(RecordFile& file, const ChainLayout& layout);

    // The records of (key, kind) in file order (deleted ones left out); kind as NormalizeKind gives it.
    std::span<const std::int32_t> Records(std::int32_t key, std::string_view normalizedKind) const;
    // True when record n is a blanked leftover piece: blanking it again changes no byte.
    bool IsLeftover(std::int32_t n) const;
    std::int32_t count() const { return count_; }

    // Records whose kind word reads exactly one of the words whose days are listed (the
    // diary days, the album's list), deleted ones too, by record number (file order).
    enum class Listed : std::uint8_t { Diary, Plan, ImageComment };
    struct ListedRecord {
        std::int32_t key;
        Listed word;
    };
    const std::map<std::int32_t, ListedRecord>& listedRecords() const { return listed_; }

    // Calls fn(key, normalizedKind, records) for every (key, kind) that has records.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const auto& [id, slot] : slots_)
            if (!chains_[slot].empty())
                fn(static_cast<std::int32_t>(id >> 32), std::string_view(kinds_[id & 0xFFFFFFFFu]),
                   std::span<const std::int32_t>(chains_[slot]));
    }

    void Written(std::int32_t n, const char* record) override;

private:
    ChainIndex(const ChainLayout& layout, std::uint64_t generation) : layout_(layout), generation_(generation) {}
    bool Build(RecordFile& file);
    // Adds record n (the next one in file order when appending).
    void Add(std::int32_t n, const char* record, bool appending);
    void Remove(std::int32_t n);
    std::uint64_t IdOf(std::int32_t key, std::string_view normalizedKind, bool make);

    static constexpr std::uint32_t kLeftoverBit = 0x80000000u;

    const ChainLayout& layout_;
    std::uint64_t generation_;
    bool broken_ = false;  // a write this index cannot follow: rebuild on next use
    std::int32_t count_ = 0;
    std::vector<std::string> kinds_;  // normalized kind words by number
    std::unordered_map<std::string, std::uint32_t> kindNumbers_;
    std::unordered_map<std::uint64_t, std::uint32_t> slots_;  // key << 32 | kind number -> chain
    std::vector<std::vector<std::int32_t>> chains_;
    // Per record: its chain + 1 (0 when none), with kLeftoverBit for a blank leftover.
    std::vector<std::uint32_t> owner_;
    std::map<std::int32_t, ListedRecord> listed_;
};

}  // namespace velmora
