/*
 * Checks one record's chain links as records arrive in order. It first settles any earlier link
 * that pointed to this record, then files this record's own forward link in ahead_ for a later
 * record to settle.
 */
#include "core/check/ChainCheck.h"

#include <string_view>

#include "core/storage/Bytes.h"

namespace velmora {

void ChainCheck::See(std::int32_t n, const char* rec, std::vector<std::string>& problems) {
    const bool deleted = rec[0] == '*';
    const std::int32_t key = GetI32(rec + layout_.keyOffset);
    const std::string kind = NormalizeKind(std::string_view(rec + layout_.kindOffset, layout_.kindWidth));
    // A record that an earlier one named as its next piece must be live and carry the same key and
    // kind. The entry is erased once checked, so whatever stays in ahead_ after the pass points at
    // records never seen.
    if (auto it = ahead_.find(n); it != ahead_.end()) {
        if (deleted)
            problems.push_back("is a deleted record, yet record " + std::to_string(it->second.from) +
                               " leads to it as its next piece");
        else if (it->second.key != key || it->second.kind != kind)
            problems.push_back("belongs to another text than record " + std::to_string(it->second.from) +
                               ", which leads to it as its next piece");
        ahead_.erase(it);
    }
    if (deleted) return;
    const std::int32_t next = GetI32(rec + layout_.nextOffset);
    if (next == -1) return;
    // A next of 0 is accepted only when the layout allows emptied leftovers and the piece's text
    // is all spaces.
    if (next == 0) {
        // notem marks an emptied leftover piece with next 0.
        const std::string_view text(rec + layout_.textOffset, kChainPiece);
        if (!layout_.zeroNextOnLeftover || text.find_first_not_of(' ') != std::string_view::npos)
            problems.push_back("its next piece is record 0: the text dangles");
        return;
    }
    if (next < -1) {
        problems.push_back("its next piece is record " + std::to_string(next) + ": the text dangles");
    } else if (next == n) {
        problems.push_back("its next piece is itself: the text loops");
    } else if (next < n) {
        problems.push_back("its next piece, record " + std::to_string(next) + ", lies before it: the text loops back");
    } else if (next > count_) {
        problems.push_back("its next piece, record " + std::to_string(next) +
                           ", is past the end of the file: the text is cut short");
    } else if (auto [it, added] = ahead_.try_emplace(next, Owner{n, key, kind}); !added) {
        problems.push_back("leads to record " + std::to_string(next) + ", as record " +
                           std::to_string(it->second.from) + " does: two texts share it");
    }
}

}  // namespace velmora
