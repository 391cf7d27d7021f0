#include "core/storage/Storage.h"

namespace velmora {

Storage::Storage(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

Storage::~Storage() { CloseRecordFiles(); }

RecordFile* Storage::OpenRecordFile(const std::string& baseName, int recordLength) {
    std::unique_ptr<RecordFile>* slot = nullptr;
    if (baseName == "diarym") slot = &diarym_;
    else if (baseName == "diaryr") slot = &diaryr_;
    else if (baseName == "eventsr") slot = &eventsr_;
    else if (baseName == "notem") slot = &notem_;
    else return nullptr;
    if (!*slot) *slot = std::make_unique<RecordFile>(dataDir_ / (baseName + ".db"), recordLength);
    return (*slot)->open() ? slot->get() : nullptr;
}

void Storage::CloseRecordFiles() {
    for (auto* f : {&diarym_, &diaryr_, &eventsr_, &notem_})
        if (*f) (*f)->close();
}

}  // namespace velmora
