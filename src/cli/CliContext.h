#pragma once
// Shared state of one velmora-cli run: the data folder, the password and today's date.
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "PasswordInput.h"
#include "core/keys/KeyStore.h"
#include "core/settings/Settings.h"
#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora::cli {

// An operation that failed: printed as "velmora-cli: <message>", exit 1.
struct CliError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The password given does not open the folder.
struct WrongPassword : CliError {
    using CliError::CliError;
};

// The command printed its result and exits 1 without a further message (a check that
// found damage).
struct CheckFailed {};

class CliContext {
public:
    std::string dataDirOption;
    std::string passwordOption;
    bool passwordGiven = false;  // --password, even an empty one
    std::string passwordFileOption;
    PasswordInput passwordInput;
    std::string todayOption;
    // Opens a vault folder instead of the password (then set-password needs no old one):
    // given on the command line, read from a file ("-": standard input) or asked for.
    std::string recoveryCodeOption;
    std::string recoveryCodeFileOption;
    bool askRecoveryCode = false;
    std::string executableDir;
    // A command that only reads: a missing data folder is said, never created.
    bool readOnlyCommand = false;

    // The storage of the data folder, after the password check.
    Storage& storage();
    // The password that opened the folder: empty when it has none. A vault's is read from
    // its records when asked for, so that no copy stays in memory for the run.
    std::string checkedPassword();
    // The password from --password, --password-file or the prompt, as UTF-8.
    std::string GivenPassword();
    // A new password from FILE ("-": standard input), or typed twice at the terminal.
    std::string NewPassword(const std::string& file);
    // The data key (made and stored on first use of an empty folder).
    const std::string& dataKey();
    // The data key for a command that only reads: empty, and nothing written, while none is stored.
    const std::string& readKey();
    Date today();
    // The system's time of day on today's date.
    DateTime now();
    Settings settings();
    // Opens the record files a read needs (base names): one that is there but cannot be
    // read (a folder in its place, no permission) is an error naming it, never empty data.
    void requireReadable(std::initializer_list<const char*> bases);
    // After the reads: one that failed on the way is an error too.
    void checkReads();
    // True when the vault was opened with the recovery code.
    bool unlockedByRecoveryCode() const { return byRecoveryCode_; }

private:
    std::unique_ptr<Storage> storage_;
    std::optional<std::string> dataKey_;
    bool passwordChecked_ = false;
    std::string checkedPassword_;
    bool byRecoveryCode_ = false;
    bool vaultUnlocked_ = false;
    void unlockVault();
};

// The failure of a write to the data folder, with the system's reason.
CliError WriteError(Storage& storage, const std::string& fileName);
// The failure of a read: the file and the system's reason when the storage knows it.
CliError ReadError(Storage& storage, const std::string& fileName);

void PrintJson(const nlohmann::json& value);
// Zeroes a secret's bytes and empties it.
void Wipe(std::string& secret);
// UTF-8 argument to code-page bytes; CliError naming the characters it cannot hold.
std::string ToCodePage(const std::string& utf8);
std::string FromCodePage(const std::string& bytes);
// "YYYY-MM-DD" or CliError.
Date ParseDateArg(const std::string& text);
// Returns the date as "YYYY-MM-DD".
std::string IsoDate(const Date& date);

// Each subsystem adds its commands; a command's callback does the work and prints.
void RegisterStorageCommands(CLI::App& app, CliContext& ctx);
void RegisterCalendarCommands(CLI::App& app, CliContext& ctx);
void RegisterNotebookCommands(CLI::App& app, CliContext& ctx);
void RegisterExportImportCommands(CLI::App& app, CliContext& ctx);
void RegisterEventCommands(CLI::App& app, CliContext& ctx);
void RegisterInsightCommands(CLI::App& app, CliContext& ctx);
void RegisterCheckCommands(CLI::App& app, CliContext& ctx);
void RegisterVaultCommands(CLI::App& app, CliContext& ctx);
void RegisterReportCommand(CLI::App& app, CliContext& ctx, int argc, char** argv);
void RegisterBackupCommands(CLI::App& app, CliContext& ctx);
void RegisterPublishCommand(CLI::App& app, CliContext& ctx, char** argv);
void RegisterSignsCommands(CLI::App& app, CliContext& ctx);

// Backups: the daily one before the first change of a day, and one before an operation
// that replaces much (CliError when it cannot be made; nothing is changed then).
void InstallAutomaticBackups(CliContext& ctx, Storage& storage);
void BackupBeforeChange(CliContext& ctx, const std::string& reason);

}  // namespace velmora::cli
