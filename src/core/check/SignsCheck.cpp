/*
 * Checks the body signs file in one pass. It tests the file's existence and kind, whether its
 * length is a whole number of records, and each record as DecodeSignsRecord judges it. It also
 * tests that no day and no symptom slot is held twice, and that every symptom used on a day has a
 * named slot. A missing file is no damage; a file that cannot be opened or read ends the check
 * with one problem.
 */
#include "core/check/SignsCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "core/signs/SignsFile.h"
#include "core/storage/Folder.h"

namespace velmora {

void CheckSignsFile(Storage& storage, IntegrityReport& report) {
    const std::string name = kSignsFileName;
    struct stat st {};
    if (::stat(storage.file(name).c_str(), &st) != 0) {
        // Only a missing file passes silently; any other stat failure is reported.
        if (errno != ENOENT) report.Add(name, 0, std::string("cannot be read: ") + std::strerror(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        report.Add(name, 0, "is not a plain file");
        return;
    }
    RecordFile file(storage.file(name), kSignsRecordLength, Folder::For(storage.dataDir()));
    if (!file.open()) {
        report.Add(name, 0, "cannot be read: " + file.error());
        return;
    }
    const std::int64_t bytes = file.byteSize();
    // For example, bytes worth 2.5 records name record 3 as the cut one.
    if (bytes % kSignsRecordLength != 0)
        report.Add(name, static_cast<std::int32_t>(bytes / kSignsRecordLength + 1),
                   "the file ends inside this record: it is cut off");
    std::map<DayNumber, std::int32_t> days;
    std::map<int, std::int32_t> slots;
    // One bit per symptom slot, gathered over all day records, is compared with the named slots at
    // the end.
    std::uint32_t usedSymptoms = 0;
    const bool read = file.scan(1, [&](std::int32_t n, const char* rec) {
        const SignsRecord r = DecodeSignsRecord(rec, n);
        switch (r.kind) {
            case SignsRecord::Damaged:
                report.Add(name, n, r.problem);
                break;
            case SignsRecord::Day:
                // The first record holding a day stays in the map, so each later duplicate names
                // that record.
                if (const auto [it, fresh] = days.emplace(r.day, n); !fresh)
                    report.Add(name, n,
                               "the day " + FormatIsoDate(DayNumberToDate(r.day)) + " is held by record " +
                                   std::to_string(it->second) + " too");
                usedSymptoms |= r.signs.symptoms;
                break;
            case SignsRecord::Name:
                if (const auto [it, fresh] = slots.emplace(r.slot, n); !fresh)
                    report.Add(name, n,
                               "symptom slot " + std::to_string(r.slot + 1) + " is named by record " +
                                   std::to_string(it->second) + " too");
                break;
            default:
                break;
        }
        return true;
    });
    if (!read) {
        report.Add(name, 0, "cannot be read: " + file.error());
        return;
    }
    // Bit k set means some day used slot k. Messages count the slots from 1.
    for (int k = 0; k < kSymptomSlots; ++k)
        if ((usedSymptoms >> k & 1u) && !slots.count(k))
            report.Add(name, 0, "days hold symptom " + std::to_string(k + 1) + ", which has no name");
}

}  // namespace velmora
