// Commands on the backups of the data folder.
#include <iostream>

#include "CliContext.h"
#include "core/backup/Backups.h"
#include "core/backup/DailyBackup.h"

namespace velmora::cli {

void InstallAutomaticBackups(CliContext& ctx, Storage& storage) {
    // The change goes on; the failed backup is said on standard error.
    // The clock runs inside the folder's transaction, which an exception must not leave:
    // a --today the command has not checked yet falls back to the system's date here.
    auto clock = [&ctx] {
        try {
            return ctx.now();
        } catch (const std::exception&) {
            return SystemNow();
        }
    };
    InstallDailyBackup(storage.folder(), clock,
                       [](const std::string& why) { std::cerr << "velmora-cli: warning: " << why << '\n'; });
}

void BackupBeforeChange(CliContext& ctx, const std::string& reason) {
    Storage& s = ctx.storage();
    BackupResult made = BackupBefore(s.folder(), ctx.now(), reason);
    if (!made.ok) throw CliError("no backup could be made " + reason + ", so nothing was changed: " + made.error);
}

void RegisterBackupCommands(CLI::App& app, CliContext& ctx) {
    {
        auto* cmd = app.add_subcommand("backup", "make a backup of the data files now");
        cmd->callback([&ctx] {
            Storage& s = ctx.storage();
            BackupResult made = BackupBefore(s.folder(), ctx.now(), "manual");
            if (!made.ok) throw CliError("cannot make a backup: " + made.error);
            PrintJson({{"id", made.id}});
        });
    }
    {
        auto* cmd = app.add_subcommand("backups", "list the backups");
        cmd->callback([&ctx] {
            nlohmann::json out = nlohmann::json::array();
            for (const BackupInfo& b : ListBackups(ctx.storage().dataDir()))
                out.push_back(
                    {{"id", b.id}, {"time", FormatBackupTime(b.manifest.time)}, {"size", b.manifest.totalSize()}});
            PrintJson(out);
        });
    }
    {
        auto* cmd = app.add_subcommand("restore", "restore a backup, after backing up the current data");
        auto id = std::make_shared<std::string>();
        cmd->add_option("id", *id, "the backup's id, as listed by backups")->required();
        cmd->callback([&ctx, id] {
            Storage& s = ctx.storage();
            RestoreResult r = RestoreBackup(s, *id, ctx.now());
            if (!r.ok) throw CliError(r.error);
            PrintJson({{"ok", true}});
        });
    }
}

}  // namespace velmora::cli
