#pragma once
// The automatic backups: one before the first change of each day, and one before an
// operation that replaces much at once (an import, a restore, a password change).
#include <functional>
#include <string>

#include "core/backup/Backups.h"
#include "core/keys/KeyStore.h"

namespace velmora {

class Folder;

// Called with the reason when an automatic backup failed. The change itself goes on: a
// text the user typed is worth more than the backup, and the user is told.
using BackupFailureReport = std::function<void(const std::string& why)>;

// Makes the folder back itself up at the start of the first transaction of each day
// (clock's date) when no backup of that day is there yet; old backups are then let go
// by the folder's retention settings. A failure is reported once per day and process.
void InstallDailyBackup(Folder& folder, Clock clock, BackupFailureReport report);

// A backup before an operation named by reason ("before import"), then the retention
// rule; the operation should not go on when it failed.
BackupResult BackupBefore(Folder& folder, const DateTime& now, const std::string& reason);

}  // namespace velmora
