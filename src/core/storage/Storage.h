#pragma once
// The data folder and the open handles of its four record files.
#include <filesystem>
#include <memory>
#include <string>

#include "core/storage/Folder.h"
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

    // Closes every open record file; the next access reopens it.
    void CloseRecordFiles();
    // The same, keeping what was learnt of the files (their indexes) for the next access:
    // rebuilt only when another process changed the folder meanwhile.
    void CloseRecordHandles();

    // The folder's lock, transactions and change watch (see Folder.h): a change of several
    // records or files is all-or-nothing inside one WriteTransaction(storage.folder()).
    Folder& folder() { return *folder_; }
    // Why the last failed read or write of the folder failed ("<file>: <reason>").
    std::string lastError() const;

private:
    std::filesystem::path dataDir_;
    std::shared_ptr<Folder> folder_;
    std::unique_ptr<RecordFile> diarym_, diaryr_, eventsr_, notem_;
    std::string lastOpenError_;
};

}  // namespace velmora
