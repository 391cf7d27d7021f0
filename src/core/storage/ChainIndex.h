#pragma once
// Where the text chains of a record file lie: for each owner and kind word the records that
// match it, in file order, found in one pass over the file and kept in step with every record
// this process writes. Reads and saves then touch only the records of their own text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    // The index kept for file while it is still current; nullptr when Of would build one.
    static ChainIndex* Kept(RecordFile& file, const ChainLayout& layout);
    // The index of file made by one pass and handed out, for another RecordFile of the same
    // file (see PreparedIndex); nullptr when the file cannot be read.
    static std::unique_ptr<ChainIndex> BuildApart(RecordFile& file, const ChainLayout& layout);
    // Makes index, built apart from the same bytes, file's index; the caller knows the
    // bytes are the same. False (and nothing kept) when it does not fit the file.
    static bool Adopt(RecordFile& file, const ChainLayout& layout, std::unique_ptr<ChainIndex> index);

    // The index built from a pass another reader makes over the file anyway (the integrity
    // check's), so that the file is read once: see every record in file order, then keep.
    class Pass {
    public:
        Pass(const ChainLayout& layout, std::int32_t records);
        void See(std::int32_t n, const char* record);
        // The index of the records seen; nullptr when they were not every record from the
        // first, in order.
        std::unique_ptr<ChainIndex> Finish();
        // Makes it file's index, as Of would have built it inside the same session; false
        // (and nothing kept) when the records seen are not all of the file's.
        bool KeepFor(RecordFile& file);

    private:
        std::unique_ptr<ChainIndex> index_;
        // The last record of each chain so far, so that the pass links in file order.
        std::unordered_map<std::uint64_t, std::int32_t> tails_;
        // The chain the previous record belonged to: a text's records mostly follow each
        // other, and then the next one links without a lookup (the map's values keep their place).
        std::uint64_t lastId_ = 0;
        std::int32_t* lastTail_ = nullptr;
        bool skipped_ = false;
    };

    // The records of (key, kind) in file order (deleted ones left out); kind as NormalizeKind gives it.
    std::vector<std::int32_t> Records(std::int32_t key, std::string_view normalizedKind) const;
    // True when record n is a blanked leftover piece: blanking it again changes no byte.
    bool IsLeftover(std::int32_t n) const;
    std::int32_t count() const { return static_cast<std::int32_t>(records_.size()); }

    // The words whose days are listed (the diary days, the album's list): records whose
    // kind word reads exactly one of them, deleted ones too.
    enum class Listed : std::uint8_t { None, Diary, Plan, ImageComment };
    // Calls fn(record, key, word) for every such record, in file order.
    template <class Fn>
    void ForEachListed(Fn&& fn) const {
        for (std::size_t i = 0; i < records_.size(); ++i)
            if (const auto word = static_cast<Listed>(records_[i].listed); word != Listed::None)
                fn(static_cast<std::int32_t>(i + 1), records_[i].key, word);
    }

    void Written(std::int32_t n, const char* record) override;

private:
    explicit ChainIndex(const ChainLayout& layout) : layout_(layout) {}
    // One pass over file; nullptr when it cannot be read.
    static std::unique_ptr<ChainIndex> Build(RecordFile& file, const ChainLayout& layout);

    // What the index keeps of one record (12 bytes): its chain is (key, kind), and the
    // records of one chain are linked in file order.
    struct Info {
        std::int32_t key = 0;
        std::int32_t nextSame = 0;    // the chain's next record, 0 at its end
        std::uint32_t kind : 29 = 0;  // kind number + 1; 0: deleted, in no chain
        std::uint32_t leftover : 1 = 0;
        std::uint32_t listed : 2 = 0;  // a Listed
    };
    static_assert(sizeof(Info) == 12);
    Info Describe(const char* rec);
    std::uint32_t KindNumber(std::string_view normalizedKind);
    // The chain heads of one kind: (key, first record), sorted by key.
    using Heads = std::vector<std::pair<std::int32_t, std::int32_t>>;
    Heads::iterator FindHead(Heads& heads, std::int32_t key);
    void Link(std::int32_t n);
    void Unlink(std::int32_t n);

    const ChainLayout& layout_;
    std::uint64_t generation_ = 0;
    bool broken_ = false;             // a write this index cannot follow: rebuild on next use
    std::vector<std::string> kinds_;  // normalized kind words by number
    std::unordered_map<std::string, std::uint32_t> kindNumbers_;
    // The kind field as the last described record had it, and its reading: the records of
    // one text stand together and share it, so most records need no lookup.
    std::string lastRaw_;
    std::uint32_t lastListed_ = 0;
    std::uint32_t lastKind_ = 0;  // 0: not looked up yet
    std::vector<Heads> heads_;    // by kind number
    std::vector<Info> records_;   // by record number - 1
};

}  // namespace velmora
