#include "core/backup/DailyBackup.h"

#include <memory>

#include "core/backup/BackupFiles.h"
#include "core/backup/BackupRetention.h"
#include "core/settings/Settings.h"
#include "core/storage/Folder.h"

namespace velmora {

BackupResult BackupBefore(Folder& folder, const DateTime& now, const std::string& reason) {
    BackupResult made = MakeBackup(folder, now, reason);
    // Letting old backups go is housekeeping: a failure there does not fail the backup.
    if (made.ok) PruneBackups(folder.dir(), BackupRetention::Load(folder.dir() / kSettingsFile), made.id);
    return made;
}

void InstallDailyBackup(Folder& folder, Clock clock, BackupFailureReport report) {
    struct State {
        Clock clock;
        BackupFailureReport report;
        bool checked = false;
        Date day;
    };
    auto state = std::make_shared<State>();
    state->clock = std::move(clock);
    state->report = std::move(report);
    folder.SetBeforeWriteHook([state](Folder& f) {
        const DateTime now = state->clock();
        if (state->checked && state->day == now.date) return;  // one look a day, not one a keystroke
        state->checked = true;
        state->day = now.date;
        // An empty folder (a first start) has nothing worth keeping yet.
        if (HasBackupOn(f.dir(), now.date) || BackedUpFiles(f.dir()).empty()) return;
        const BackupResult made = BackupBefore(f, now, "daily");
        if (!made.ok && state->report)
            state->report("No backup could be made before today's first change: " + made.error);
    });
}

}  // namespace velmora
