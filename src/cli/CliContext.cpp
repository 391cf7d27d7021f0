/*
 * Holds the state of one command-line run. It opens the data folder lazily, checks the password or
 * unlocks a vault once, and hands out the data key, today's date and the settings. storage() is
 * the entry most other calls go through: its first call resolves and checks the folder, refuses a
 * downgraded vault and installs the automatic backups, and it then runs the vault unlock and the
 * plain password check until one of them succeeds. passwordChecked_, vaultUnlocked_ and
 * byRecoveryCode_ record how the folder was opened, and checkedPassword and the key functions read
 * them. Helpers turn storage failures into CliError messages and convert text between UTF-8 and
 * the code page.
 */
#include "CliContext.h"

#include <sodium.h>

#include <algorithm>
#include <iostream>

#include "core/keys/KeyStore.h"
#include "core/settings/DataFolder.h"
#include "core/storage/CodePage.h"
#include "core/vault/Vault.h"

namespace velmora::cli {

namespace {
// A reason about the whole folder is a sentence of its own; a file's follows "cannot read".
CliError CannotRead(const std::string& why) {
    // rfind from position 0 is a prefix test: only a reason that starts with "The data folder " is
    // used as it stands.
    if (why.rfind("The data folder ", 0) == 0) return CliError(why);
    return CliError("cannot read " + why);
}
}  // namespace

Storage& CliContext::storage() {
    if (!storage_) {
        std::optional<std::filesystem::path> given;
        if (!dataDirOption.empty()) given = dataDirOption;
        // The last argument is false for a read-only command, which then gets the clearer "does
        // not exist" error below instead of the generic one.
        auto dir = ResolveDataFolder(given, executableDir, !readOnlyCommand);
        std::error_code ec;
        // With an error_code, exists and is_directory do not throw; a failed query counts as
        // false.
        if (readOnlyCommand && !std::filesystem::exists(dir, ec))
            throw CliError("the data folder " + dir.string() + " does not exist: there is nothing to read");
        if (!std::filesystem::is_directory(dir, ec)) throw CliError("cannot use data folder " + dir.string());
        storage_ = std::make_unique<Storage>(dir);
        // A vault replaced by plain files is never read (or written) as a plain folder.
        if (std::string why = DowngradeProblem(storage_->folder()); !why.empty()) throw CliError(why);
        InstallAutomaticBackups(*this, *storage_);
    }
    // For a plain folder unlockVault returns at once, and the password comparison below does the
    // check.
    if (!passwordChecked_) unlockVault();
    if (!passwordChecked_) {
        const std::string stored = StoredPassword(*storage_);
        // Only a folder with a password asks for one: a prompt must not hang a script.
        const std::string typed = stored.empty() && !passwordGiven ? std::string() : ToCodePage(GivenPassword());
        if (!stored.empty() && typed != stored) throw WrongPassword("wrong password");
        checkedPassword_ = stored.empty() ? std::string() : typed;
        passwordChecked_ = true;
    }
    return *storage_;
}

std::string CliContext::GivenPassword() {
    // The result is cached in passwordOption with passwordGiven set, so a file or prompt is read
    // at most once per run.
    if (passwordGiven) return passwordOption;
    if (!passwordFileOption.empty()) {
        passwordOption = passwordInput.FromFile(passwordFileOption);
    } else if (auto typed = passwordInput.Prompt("Password: ")) {
        passwordOption = *typed;
    } else {
        throw WrongPassword(
            "the data has a password: give it with --password-file FILE, --password-file - "
            "(standard input) or at the prompt of a terminal");
    }
    passwordGiven = true;
    return passwordOption;
}

// A password from a file is taken as it is; only the terminal path asks twice and compares the two
// answers.
std::string CliContext::NewPassword(const std::string& file) {
    if (!file.empty()) return passwordInput.FromFile(file);
    auto first = passwordInput.Prompt("New password: ");
    if (!first)
        throw CliError(
            "give the new password with --new-password-file FILE, - (standard input) "
            "or at the prompt of a terminal");
    auto second = passwordInput.Prompt("Repeat the new password: ");
    if (!second || *second != *first) throw CliError("the two new passwords differ; nothing was changed");
    return *first;
}

void CliContext::unlockVault() {
    if (!FolderIsVault(storage_->folder())) return;
    // A code file takes precedence over --ask-recovery-code; when neither is used, a code already
    // held in recoveryCodeOption is tried.
    if (!recoveryCodeFileOption.empty()) {
        recoveryCodeOption = passwordInput.FromFile(recoveryCodeFileOption);
    } else if (askRecoveryCode) {
        auto typed = passwordInput.Prompt("Recovery code: ");
        if (!typed)
            throw CliError(
                "the recovery code is asked for at the prompt of a terminal only; "
                "give it with --recovery-code-file FILE or - (standard input)");
        recoveryCodeOption = *typed;
    }
    if (!recoveryCodeOption.empty()) {
        const std::string why = UnlockVaultWithRecoveryCode(storage_->folder(), recoveryCodeOption);
        // The code is wiped before the result is looked at, so it does not stay in memory even
        // when the unlock fails.
        Wipe(recoveryCodeOption);
        if (!why.empty()) throw CliError(why);
        if (const std::string& warning = storage_->folder().vaultWarning(); !warning.empty())
            std::cerr << "velmora-cli: warning: " << warning << '\n';
        // The code stands in for the password.
        byRecoveryCode_ = true;
        // The password comparison in storage() is skipped, and checkedPassword later reads the
        // password back from the records.
        passwordChecked_ = true;
        return;
    }
    // When no password was given, no password file is set and InteractiveTerminal is false, the
    // run fails with this guidance instead of prompting.
    if (!passwordGiven && passwordFileOption.empty() && !PasswordInput::InteractiveTerminal())
        throw WrongPassword(
            "the data folder is a vault: give its password with --password-file FILE, "
            "--password-file - (standard input) or at the prompt of a terminal, or its "
            "recovery code with --recovery-code-file or --ask-recovery-code");
    std::string given = GivenPassword();
    // The password goes to the code page before unlocking, and both UTF-8 copies, the local one
    // and the cached option, are zeroed first.
    std::string typed = ToCodePage(given);
    Wipe(given);
    Wipe(passwordOption);
    // An empty result means the vault opened; any other text is the reason it did not.
    const std::string why = UnlockVault(storage_->folder(), typed);
    Wipe(typed);
    if (!why.empty()) throw CliError(why);
    if (const std::string& warning = storage_->folder().vaultWarning(); !warning.empty())
        std::cerr << "velmora-cli: warning: " << warning << '\n';
    // The vault's own check stands for the password's: no copy of it stays for the run.
    passwordChecked_ = true;
    vaultUnlocked_ = true;
}

std::string CliContext::checkedPassword() {
    // After a vault or recovery-code unlock no copy of the password is kept, so it is read back
    // through storage() on each call.
    if (vaultUnlocked_ || byRecoveryCode_) return StoredPassword(storage());
    return checkedPassword_;
}

void Wipe(std::string& secret) {
    // sodium_memzero is a clear the compiler cannot drop as a dead store; clear() then empties the
    // string.
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

const std::string& CliContext::dataKey() {
    // The key is set up once and cached in dataKey_, which readKey also returns when it is set.
    if (!dataKey_) {
        Storage& s = storage();
        std::string password = StoredPassword(s);
        KeySetupResult r = KeySetup(s, password);
        Wipe(password);
        // The failures are reported in order: a failed read with the folder's error, then a failed
        // write, then a key that cannot be parsed.
        if (r.readFailed) throw CliError(s.folder().error());
        if (r.writeFailed) throw WriteError(s, "diarym.db");
        if (!r.numeric) throw CliError("the data key in " + (s.dataDir() / "diarym.db").string() + " cannot be read");
        dataKey_ = r.dataKey;
    }
    return *dataKey_;
}

const std::string& CliContext::readKey() {
    // A static empty string keeps the returned reference valid while no key is stored.
    static const std::string none;
    if (dataKey_) return *dataKey_;
    Storage& s = storage();
    std::string password = StoredPassword(s);
    KeySetupResult r = KeyForReading(s, password);
    Wipe(password);
    if (r.readFailed) throw CliError(s.folder().error());
    if (!r.numeric) throw CliError("the data key in " + (s.dataDir() / "diarym.db").string() + " cannot be read");
    // dataKey_ stays unset here, so a later dataKey() still runs KeySetup and can create a key.
    if (r.dataKey.empty()) return none;
    dataKey_ = r.dataKey;
    return *dataKey_;
}

Date CliContext::today() {
    // Only the date is replaced by --today; now() keeps the system's time of day.
    if (todayOption.empty()) return SystemNow().date;
    return ParseDateArg(todayOption);
}

DateTime CliContext::now() {
    DateTime t = SystemNow();
    // A malformed --today throws ParseDateArg's ValidationError on every call.
    if (!todayOption.empty()) t.date = ParseDateArg(todayOption);
    return t;
}

void CliContext::requireReadable(std::initializer_list<const char*> bases) {
    Storage& s = storage();
    for (const char* base : bases) {
        const std::string name = std::string(base) + ".db";
        std::error_code ec;
        // A missing file is an empty one: it is made on the first write.
        if (!std::filesystem::exists(s.file(name), ec) && !ec) continue;
        // The record length is chosen by file name; any base name other than the three listed gets
        // kNotemLength.
        const int length = name == "diarym.db"    ? kDiarymLength
                           : name == "diaryr.db"  ? kDiaryrLength
                           : name == "eventsr.db" ? kEventsrLength
                                                  : kNotemLength;
        if (!s.OpenRecordFile(base, length)) throw CannotRead(s.lastError());
    }
}

void CliContext::checkReads() {
    if (!storage_) return;
    // lastError holds the reason for any read that failed during the command, and an empty one
    // means every read succeeded.
    const std::string why = storage_->lastError();
    if (!why.empty()) throw CannotRead(why);
}

// The settings file is read again on each call; nothing is cached.
Settings CliContext::settings() { return Settings::Load(storage().file(kSettingsFile)); }

CliError WriteError(Storage& storage, const std::string& fileName) {
    const std::string why = storage.lastError();
    // With no reason from the storage, the message names the file's full path.
    if (why.empty()) return CliError("cannot write " + storage.file(fileName).string());
    // A reason that names its file already says what could not be written.
    if (why.rfind(storage.dataDir().string(), 0) == 0) return CliError("cannot write " + why);
    return CliError(why);
}

CliError ReadError(Storage& storage, const std::string& fileName) {
    const std::string why = storage.lastError();
    // An empty reason is replaced by the file's path, giving "cannot read <path>".
    return CannotRead(why.empty() ? storage.file(fileName).string() : why);
}

// Each call prints one line of compact JSON.
void PrintJson(const nlohmann::json& value) { std::cout << value.dump() << '\n'; }

std::string ToCodePage(const std::string& utf8) {
    // ASCII is the same in both: no converter's buffers get a copy (of a password, say).
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return utf8;
    std::string bad;
    // An empty result means some characters have no code-page byte, and bad then lists them for
    // the message.
    auto bytes = Utf8ToCp1252(utf8, &bad);
    if (!bytes) throw CliError("the text holds characters that cannot be stored: " + bad);
    return *bytes;
}

std::string FromCodePage(const std::string& bytes) { return Cp1252ToUtf8(bytes); }

Date ParseDateArg(const std::string& text) {
    Date d;
    // A failed parse throws CLI11's ValidationError rather than CliError.
    if (!ParseIsoDate(text, d)) throw CLI::ValidationError("date", "expected a date YYYY-MM-DD, got '" + text + "'");
    return d;
}

std::string IsoDate(const Date& date) { return FormatIsoDate(date); }

}  // namespace velmora::cli
