// The vault: the opt-in encryption of the data folder.
#include <iostream>

#include "CliContext.h"
#include "core/backup/Backups.h"
#include "core/settings/DataFolder.h"
#include "core/storage/Folder.h"
#include "core/vault/Vault.h"

namespace velmora::cli {

void RegisterVaultCommands(CLI::App& app, CliContext& ctx) {
    auto* vault = app.add_subcommand("vault", "the opt-in encryption of the data folder");
    vault->require_subcommand(1);
    vault->add_subcommand("status", "whether the data folder is a vault")->callback([&ctx] {
        // Only looks: no password is needed to see whether there is a vault.
        std::optional<std::filesystem::path> given;
        if (!ctx.dataDirOption.empty()) given = ctx.dataDirOption;
        const std::filesystem::path dir = ResolveDataFolder(given, ctx.executableDir);
        PrintJson({{"vault", FolderIsVault(*Folder::For(dir))}});
    });
    vault->add_subcommand("on", "seal the data folder under its password; prints the recovery code once")
        ->callback([&ctx] {
            Storage& s = ctx.storage();
            if (FolderIsVault(s.folder())) throw CliError("the data folder is a vault already");
            ctx.dataKey();  // a fresh folder gets its key before it is sealed
            const VaultOnResult r = TurnVaultOn(s, ctx.checkedPassword());
            if (!r.error.empty()) throw CliError(r.error);
            const UnsealedBackupsResult old = ReplaceUnsealedBackups(s.folder(), ctx.now());
            if (!old.error.empty())
                std::cerr << "velmora-cli: warning: backups made before the vault still hold the data unencrypted: "
                          << old.error << '\n';
            PrintJson({{"vault", true}, {"recovery_code", r.recoveryCode}, {"unencrypted_backups_removed", old.removed}});
        });
    vault->add_subcommand("off", "give the data folder back its plain files")->callback([&ctx] {
        Storage& s = ctx.storage();
        if (!HasVault(s.dataDir())) throw CliError("the data folder is not a vault");
        if (std::string why = TurnVaultOff(s); !why.empty()) throw CliError(why);
        PrintJson({{"vault", false}});
    });
}

}  // namespace velmora::cli
