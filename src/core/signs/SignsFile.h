#pragma once
// bodysigns.db: the body signs of every day and the names of the user's own symptoms, in
// fixed-length records of 48 bytes beside the four record files (docs/body-signs.md).
// It is a record file of the data folder like them, so the folder's journal, vault,
// backups and read-only handling cover it; a folder without it has no signs.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/signs/BodySigns.h"
#include "core/signs/SymptomNames.h"
#include "core/storage/DayNumber.h"
#include "core/storage/RecordFile.h"
#include "core/storage/Storage.h"

namespace velmora {

inline constexpr const char* kSignsFileName = "bodysigns.db";
inline constexpr int kSignsRecordLength = 48;
// One record of the file, decoded. A record whose checksum or values are wrong is
// Damaged (problem says why) and is never read as data nor reused for new data.
struct SignsRecord {
    enum Kind { Free, Header, Day, Name, Damaged } kind = Free;
    DayNumber day = 0;
    DaySigns signs;
    int slot = -1;
    std::string name;
    std::string problem;
};

std::string EncodeSignsHeader();
std::string EncodeDayRecord(DayNumber day, const DaySigns& signs);
std::string EncodeNameRecord(int slot, std::string_view name);
// record: its 1-based number (record 1 must be the header, no other may be).
SignsRecord DecodeSignsRecord(const char* bytes, std::int32_t record);

class SignsFile {
public:
    explicit SignsFile(Storage& storage);
    ~SignsFile();
    SignsFile(const SignsFile&) = delete;
    SignsFile& operator=(const SignsFile&) = delete;

    // The signs of the days from..to (inclusive) that have any; false when the file
    // cannot be read (error() says why). A folder without the file has none.
    bool ReadRange(DayNumber from, DayNumber to, std::map<DayNumber, DaySigns>& out);
    // One day's signs (empty when it has none); nullopt when the file cannot be read.
    std::optional<DaySigns> ReadDay(DayNumber day);
    // The symptom names by slot ("" for a free slot).
    bool ReadNames(SymptomNames& names);

    // Stores a day's signs (empty signs remove the day) in one transaction of the folder,
    // or in the caller's. Refuses signs ValidateDaySigns refuses, and symptom bits of
    // unnamed slots. False with error() on failure; nothing is changed then.
    bool WriteDay(DayNumber day, const DaySigns& signs);
    // Names a slot (an empty name frees it and takes its symptom off every day).
    bool WriteName(int slot, std::string_view name);

    const std::string& error() const { return error_; }

private:
    bool exists();
    // Makes the file with its header when it is missing.
    bool ensureFile();
    bool startFile(std::vector<std::pair<std::int32_t, std::string>>& writes);
    RecordFile* openForWrite();
    template <class Fn>
    bool scan(Fn&& fn);
    bool fail(std::string why);

    Storage& storage_;
    std::unique_ptr<RecordFile> file_;
    std::string error_;
};

// All days' signs from..to from the storage (day number -> signs); false when the file
// cannot be read.
bool LoadSigns(Storage& storage, DayNumber from, DayNumber to, std::map<DayNumber, DaySigns>& out,
               std::string* error = nullptr);

}  // namespace velmora
