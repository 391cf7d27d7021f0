#pragma once
// Backups of a data folder: DATA/backups/<id>/ holds a copy of every data file as it is
// on disk and a manifest. A backup is made under the folder's lock, in a temporary
// folder that is checked and then renamed into place; a restore puts a backup back as
// one transaction of the folder, after backing up what is there now.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/backup/BackupManifest.h"
#include "core/keys/KeyStore.h"

namespace velmora {

class Folder;
class Storage;

struct BackupResult {
    bool ok = false;
    std::string id;
    std::string error;  // the file and the system's reason
};

// Copies the data files of folder into a new backup; reason goes into its manifest.
BackupResult MakeBackup(Folder& folder, const DateTime& now, const std::string& reason);

struct BackupInfo {
    std::string id;
    BackupManifest manifest;
};
// The backups of dataDir with a readable manifest, oldest first.
std::vector<BackupInfo> ListBackups(const std::filesystem::path& dataDir);
// True when a backup made on date is there.
bool HasBackupOn(const std::filesystem::path& dataDir, const Date& date);

// Empty when every file of the backup is there with its recorded size and checksum;
// else what is wrong.
std::string VerifyBackup(const std::filesystem::path& dataDir, const std::string& id);

struct RestoreResult {
    bool ok = false;
    std::string safetyId;  // the backup of the state before the restore (made, or one already there)
    std::string error;
};
// Checks the backup, backs up the current state (unless the newest backup already holds
// it), then replaces the data files by the
// backup's (removing data files the backup does not hold) in one transaction: a failure
// anywhere leaves the folder as it was.
RestoreResult RestoreBackup(Storage& storage, const std::string& id, const DateTime& now);

}  // namespace velmora
