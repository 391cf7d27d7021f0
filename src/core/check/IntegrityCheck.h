#pragma once
// Reads every file of a data folder and says what is damaged: the four record files
// record by record (with their text chains), the body signs, the data key's two copies,
// Calendar.ini,
// the album pictures and the storage layer's lock and journal. It writes nothing; like
// every reader it runs in a read session of the folder, which first undoes the
// unfinished change of a program that stopped (that is noted, not reported as damage).
#include <optional>
#include <string>

#include "core/check/IntegrityReport.h"
#include "core/storage/DayNumber.h"
#include "core/storage/Journal.h"
#include "core/storage/Storage.h"

namespace velmora {

struct IntegrityOptions {
    // The quick form, for the program's start: leaves out the album pictures.
    bool quick = false;
    // The password the data was opened with (the data key is stored under it).
    std::string password;
    // Today, to tell marks far in the future; 0 leaves that out.
    DayNumber today = 0;
    // What the first read of another Folder object on this folder undid (the program's own,
    // when the check runs on objects of its own beside the window's); told in place of what
    // this check's storage found, which comes after that undo.
    std::optional<Journal::State> recovered;
};

IntegrityReport CheckDataFolder(Storage& storage, const IntegrityOptions& options);

// The sentence the program shows when a check found damage: which files, and that a
// backup can be restored.
std::string DamageMessage(const IntegrityReport& report);
// The sentence the program shows when the check's read undid a stopped program's
// change; empty when it did not.
std::string RecoveryMessage(const IntegrityReport& report);

}  // namespace velmora
