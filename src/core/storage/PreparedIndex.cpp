/*
 * Builds the diarym.db text index apart from the window's Storage and hands it over only if the
 * file is still the one that was read. Build opens a Storage of its own, marks its folder as
 * changing nothing, reads under a read session, builds the index with ChainIndex::BuildApart, and
 * records the folder's change counter and the file's disk identity. AdoptInto takes a new read
 * session on the window's Storage, compares both values again and, only when they match, passes
 * the index to ChainIndex::Adopt.
 */
#include "core/storage/PreparedIndex.h"

#include <system_error>

#include "core/storage/ChainIndex.h"
#include "core/storage/Folder.h"
#include "core/storage/SealedFolder.h"
#include "core/storage/Storage.h"
#include "core/storage/TextChain.h"

namespace velmora {

PreparedIndex::PreparedIndex() = default;
PreparedIndex::~PreparedIndex() = default;
PreparedIndex::PreparedIndex(PreparedIndex&&) noexcept = default;
PreparedIndex& PreparedIndex::operator=(PreparedIndex&&) noexcept = default;

PreparedIndex PreparedIndex::Build(const std::filesystem::path& dir) {
    PreparedIndex out;
    std::error_code ec;
    // A vault's pages open with its key, which only the window gets.
    if (HasVault(dir) || !std::filesystem::is_regular_file(dir / "diarym.db", ec)) return out;
    const ThreadFolder own(dir);
    Storage storage(dir);
    // Set before the session opens, so opening it leaves the folder untouched, even with another
    // program's unfinished change in it.
    storage.folder().SetChangesNothing();
    const ReadSession session(storage.folder());
    if (!session.ok() || storage.folder().readsAsEmpty()) return out;
    RecordFile* file = storage.diarym();
    if (!file) return out;
    std::unique_ptr<ChainIndex> index = ChainIndex::BuildApart(*file, DiarymLayout());
    std::optional<RecordFile::DiskIdentity> identity = RecordFile::DiskIdentityOf(storage.file("diarym.db"));
    if (!index || !identity) return out;
    out.index_ = std::move(index);
    // Counter and identity are taken while the session is still open, so they describe the same
    // bytes the index was built from.
    out.counter_ = storage.folder().changeCounter();
    out.identity_ = identity;
    return out;
}

bool PreparedIndex::AdoptInto(Storage& storage) {
    // The index is moved out before any check, so a PreparedIndex is tried at most once and is
    // empty after a failed adoption.
    std::unique_ptr<ChainIndex> index = std::move(index_);
    if (!index) return false;
    const ReadSession session(storage.folder());
    if (!session.ok() || storage.folder().changeCounter() != counter_ ||
        RecordFile::DiskIdentityOf(storage.file("diarym.db")) != identity_)
        return false;
    RecordFile* file = storage.diarym();
    return file && ChainIndex::Adopt(*file, DiarymLayout(), std::move(index));
}

}  // namespace velmora
