#pragma once
// Which backups are kept: every backup of the last few days that have one (daily), and
// before those the newest backup of each of the last few weeks (weekly). The numbers
// are settings of Calendar.ini, section [Backups], keys Daily and Weekly.
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

inline constexpr const char* kBackupSection = "Backups";

struct BackupRetention {
    int daily = 7;   // 1..366
    int weekly = 4;  // 0..520

    // The folder's settings; a missing or unusable value keeps its default.
    static BackupRetention Load(const std::filesystem::path& iniFile);
};

// The ids (named by their time, "YYYYMMDD-HHMMSS[-n]", any order) that the rule lets go.
std::vector<std::string> BackupsToRemove(const std::vector<std::string>& ids, const BackupRetention& keep);

// Removes the backups of dataDir the rule lets go, never keepId; false when one could
// not be removed (error says which and why).
bool PruneBackups(const std::filesystem::path& dataDir, const BackupRetention& keep, const std::string& keepId,
                  std::string* error = nullptr);

}  // namespace velmora
