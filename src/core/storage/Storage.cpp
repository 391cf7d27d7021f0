/*
 * Keeps at most one RecordFile per known base name, all sharing the Folder obtained for the data
 * directory. Each access calls open() again, and a failed open leaves its message in
 * lastOpenError_.
 */
#include "core/storage/Storage.h"

namespace velmora {

Storage::Storage(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)), folder_(Folder::For(dataDir_)) {}

Storage::~Storage() { CloseRecordFiles(); }

RecordFile* Storage::OpenRecordFile(const std::string& baseName, int recordLength) {
    std::unique_ptr<RecordFile>* slot = nullptr;
    if (baseName == "diarym")
        slot = &diarym_;
    else if (baseName == "diaryr")
        slot = &diaryr_;
    else if (baseName == "eventsr")
        slot = &eventsr_;
    else if (baseName == "notem")
        slot = &notem_;
    else
        return nullptr;
    // The RecordFile is made once and kept even when open fails, so a later call retries the same
    // object.
    if (!*slot) *slot = std::make_unique<RecordFile>(dataDir_ / (baseName + ".db"), recordLength, folder_);
    if (!(*slot)->open()) {
        lastOpenError_ = (*slot)->error();
        return nullptr;
    }
    return slot->get();
}

std::string Storage::lastError() const {
    // The folder's error comes first, then the first file holding one; a failed open's message is
    // used only when none is set.
    if (!folder_->error().empty()) return folder_->error();
    for (auto* f : {&diarym_, &diaryr_, &eventsr_, &notem_})
        if (*f && !(*f)->error().empty()) return (*f)->error();
    return lastOpenError_;
}

void Storage::CloseRecordFiles() {
    for (auto* f : {&diarym_, &diaryr_, &eventsr_, &notem_})
        if (*f) (*f)->close();
}

void Storage::CloseRecordHandles() {
    for (auto* f : {&diarym_, &diaryr_, &eventsr_, &notem_})
        if (*f) (*f)->closeHandle();
}

}  // namespace velmora
