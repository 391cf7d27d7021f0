#pragma once
// Follows the text chains of a record file while its records stream past once, keeping
// only the links that point ahead of the current record: a chain may not loop, dangle,
// lead into another text, be shared by two records or stop at the end of the file.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/storage/TextChain.h"

namespace velmora {

class ChainCheck {
public:
    ChainCheck(const ChainLayout& layout, std::int32_t count) : layout_(layout), count_(count) {}

    // Record n (in order from 1); appends what is wrong with its links to problems.
    void See(std::int32_t n, const char* rec, std::vector<std::string>& problems);

    // Links still pending are those into records that were never seen.
    std::size_t pending() const { return ahead_.size(); }

private:
    struct Owner {
        std::int32_t from;  // the record whose next this is
        std::int32_t key;
        std::string kind;
    };
    const ChainLayout& layout_;
    std::int32_t count_;
    std::unordered_map<std::int32_t, Owner> ahead_;
};

}  // namespace velmora
