#pragma once
// The data folder and the open handles of its four record files.
#include <filesystem>
#include <memory>
#include <string>

#include "core/storage/RecordFile.h"

namespace velmora {

inline constexpr int kDiarymLength = 241;
inline constexpr int kDiaryrLength = 79;
inline constexpr int kEventsrLength = 190;
inline constexpr int kNotemLength = 223;

class Storage {
public:
    explicit Storage(std::filesystem::path dataDir);
    ~Storage();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::filesystem::path file(const std::string& name) const { return dataDir_ / name; }

    // The record file of that base name, opened; nullptr when it cannot be opened.
    RecordFile* OpenRecordFile(const std::string& baseName, int recordLength);

    RecordFile* diarym() { return OpenRecordFile("diarym", kDiarymLength); }
    RecordFile* diaryr() { return OpenRecordFile("diaryr", kDiaryrLength); }
    RecordFile* eventsr() { return OpenRecordFile("eventsr", kEventsrLength); }
    RecordFile* notem() { return OpenRecordFile("notem", kNotemLength); }

    // Flushes and closes every open record file; the next access reopens it.
    void CloseRecordFiles();

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<RecordFile> diarym_, diaryr_, eventsr_, notem_;
};

}  // namespace velmora
