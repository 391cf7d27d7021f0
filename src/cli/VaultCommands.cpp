// The vault: the opt-in encryption of the data folder.
#include <sodium.h>

#include <iostream>

#include "CliContext.h"
#include "core/backup/Backups.h"
#include "core/keys/KeyStore.h"
#include "core/settings/DataFolder.h"
#include "core/storage/Folder.h"
#include "core/vault/Vault.h"

namespace velmora::cli {

// Every callback below captures ctx by reference and runs inside app.parse, so ctx must outlive
// parsing, as it does in main.
void RegisterVaultCommands(CLI::App& app, CliContext& ctx) {
    auto* vault = app.add_subcommand("vault", "the opt-in encryption of the data folder");
    // "vault" on its own is a parse error: exactly one of status, on, new-recovery-code or off
    // must follow it.
    vault->require_subcommand(1);
    vault->add_subcommand("status", "whether the data folder is a vault")->callback([&ctx] {
        // Only looks: no password is needed to see whether there is a vault.
        std::optional<std::filesystem::path> given;
        // An empty --data-dir counts as not given, so ResolveDataFolder falls back to its own
        // choice based on the program's folder.
        if (!ctx.dataDirOption.empty()) given = ctx.dataDirOption;
        const std::filesystem::path dir = ResolveDataFolder(given, ctx.executableDir);
        const std::shared_ptr<Folder> folder = Folder::For(dir);
        nlohmann::json out{{"vault", FolderIsVault(*folder)}};
        // The extra key appears only when DowngradeProblem returns non-empty text; otherwise the
        // output holds just "vault".
        if (std::string why = DowngradeProblem(*folder); !why.empty()) out["altered_or_rolled_back"] = why;
        PrintJson(out);
    });
    {
        auto* on =
            vault->add_subcommand("on", "seal the data folder under a new password; prints the recovery code once");
        // The option binds to this string by reference and the callback runs after this block has
        // ended, so the string lives in a shared_ptr that the callback keeps alive.
        auto newFile = std::make_shared<std::string>();
        on->add_option("--new-password-file", *newFile,
                       "read the vault's new password from the first line of FILE, - for standard input");
        on->callback([&ctx, newFile] {
            Storage& s = ctx.storage();
            if (FolderIsVault(s.folder())) throw CliError("the data folder is a vault already");
            ctx.dataKey();  // a fresh folder gets its key before it is sealed
            // Said before the new password is asked for.
            if (StoredPassword(s).empty())
                throw CliError("the vault is opened with the password: set a password first");
            std::string fresh = ToCodePage(ctx.NewPassword(*newFile));
            const VaultOnResult r = TurnVaultOn(s, ctx.checkedPassword(), fresh);
            // The new password is wiped right after TurnVaultOn, before its result is checked, so
            // it is also cleared when turning the vault on fails.
            sodium_memzero(fresh.data(), fresh.size());
            if (!r.error.empty()) throw CliError(r.error);
            // The plain backups went with the change; one sealed backup takes their place.
            if (r.plainBackupsRemoved > 0) {
                const BackupResult b = MakeBackup(s.folder(), ctx.now(), "the vault was turned on");
                // A failed backup only warns: the vault stays on and the recovery code is still
                // printed, since this is its only showing.
                if (!b.ok)
                    std::cerr << "velmora-cli: warning: no backup of the sealed folder was made: " << b.error << '\n';
            }
            PrintJson({{"vault", true},
                       {"recovery_code", r.recoveryCode},
                       {"unencrypted_backups_removed", r.plainBackupsRemoved}});
        });
    }
    vault->add_subcommand("new-recovery-code", "make a new recovery code (the old one opens nothing current after)")
        ->callback([&ctx] {
            Storage& s = ctx.storage();
            if (!HasVault(s.dataDir())) throw CliError("the data folder is not a vault");
            // A folder opened with the recovery code has no checked password to give
            // NewVaultRecoveryCode, so this is refused.
            if (ctx.unlockedByRecoveryCode())
                throw CliError("a new recovery code needs the password: set a new password with set-password first");
            const RekeyResult r = NewVaultRecoveryCode(s, ctx.checkedPassword());
            if (!r.error.empty()) throw CliError(r.error);
            PrintJson({{"vault", true}, {"recovery_code", r.recoveryCode}});
        });
    vault->add_subcommand("off", "give the data folder back its plain files")->callback([&ctx] {
        Storage& s = ctx.storage();
        if (!HasVault(s.dataDir())) throw CliError("the data folder is not a vault");
        // TurnVaultOff returns empty text on success and the reason otherwise.
        if (std::string why = TurnVaultOff(s); !why.empty()) throw CliError(why);
        PrintJson({{"vault", false}});
    });
}

}  // namespace velmora::cli
