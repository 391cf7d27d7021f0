#include "core/storage/PreparedIndex.h"

#include <sys/stat.h>

#include <system_error>

#include "core/storage/ChainIndex.h"
#include "core/storage/Folder.h"
#include "core/storage/SealedFolder.h"
#include "core/storage/Storage.h"
#include "core/storage/TextChain.h"

namespace velmora {

namespace {

bool StampOf(const std::filesystem::path& file, PreparedIndex::Stamp& out) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.size = st.st_size;
    out.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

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
    storage.folder().SetChangesNothing();
    const ReadSession session(storage.folder());
    if (!session.ok() || storage.folder().readsAsEmpty()) return out;
    RecordFile* file = storage.diarym();
    if (!file) return out;
    std::unique_ptr<ChainIndex> index = ChainIndex::BuildApart(*file, DiarymLayout());
    Stamp stamp;
    if (!index || !StampOf(storage.file("diarym.db"), stamp)) return out;
    out.index_ = std::move(index);
    out.counter_ = storage.folder().changeCounter();
    out.stamp_ = stamp;
    return out;
}

bool PreparedIndex::AdoptInto(Storage& storage) {
    std::unique_ptr<ChainIndex> index = std::move(index_);
    if (!index) return false;
    const ReadSession session(storage.folder());
    Stamp now;
    if (!session.ok() || storage.folder().changeCounter() != counter_ ||
        !StampOf(storage.file("diarym.db"), now) || !(now == stamp_))
        return false;
    RecordFile* file = storage.diarym();
    return file && ChainIndex::Adopt(*file, DiarymLayout(), std::move(index));
}

}  // namespace velmora
