#pragma once
// The index of the diary's texts, built on a helper thread while the window is being made
// and handed to the window's Storage when diarym.db is still the file that thread read.
// The thread reads the folder as another process would (a Folder of its own, the shared
// lock) and changes nothing: a stopped program's change is left for the window, which
// undoes it and tells the user.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/storage/RecordFile.h"

namespace velmora {

class ChainIndex;
class Storage;

class PreparedIndex {
public:
    PreparedIndex();
    ~PreparedIndex();
    PreparedIndex(PreparedIndex&&) noexcept;
    PreparedIndex& operator=(PreparedIndex&&) noexcept;

    // Builds the index of dir's diarym.db; empty when there is nothing to build or it
    // cannot be done now (no diary, a vault, a stopped program's change, a failed read).
    static PreparedIndex Build(const std::filesystem::path& dir);
    bool empty() const { return !index_; }
    // Gives the index to storage's diarym.db when the folder's change counter and the file
    // are as they were read; false otherwise, and the index is built when first needed.
    bool AdoptInto(Storage& storage);

private:
    std::unique_ptr<ChainIndex> index_;
    std::uint64_t counter_ = 0;
    std::optional<RecordFile::DiskIdentity> identity_;  // of diarym.db as it was read
};

}  // namespace velmora
