// Commands on day texts and the password.
#include <iostream>

#include "CliContext.h"
#include "core/album/Album.h"
#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/storage/DayStore.h"
#include "core/vault/PasswordChange.h"

namespace velmora::cli {

// Registers day, write-day, diary-days and set-password. Their option values live in shared
// pointers held by the callbacks.
void RegisterStorageCommands(CLI::App& app, CliContext& ctx) {
    {
        auto* cmd = app.add_subcommand("day", "a day's texts, decrypted");
        auto date = std::make_shared<std::string>();
        cmd->add_option("date", *date, "YYYY-MM-DD")->required();
        cmd->callback([&ctx, date] {
            const Date d = ParseDateArg(*date);
            Storage& s = ctx.storage();
            // The reads sit between requireReadable and checkReads, and the check comes before
            // PrintJson, so output follows the check.
            ctx.requireReadable({"diarym"});
            const std::string& key = ctx.readKey();
            nlohmann::json out;
            // Diary and plan are decrypted with the read key, then converted from the stored code
            // page. The image comment is only converted.
            out["diary"] = FromCodePage(DecryptStored(ReadDayText(s, d, "Diary"), key));
            out["plan"] = FromCodePage(DecryptStored(ReadDayText(s, d, "Plan"), key));
            out["image_comment"] = FromCodePage(ReadImageComment(s, d));
            ctx.checkReads();
            PrintJson(out);
        });
    }
    {
        auto* cmd = app.add_subcommand("write-day", "scramble and store a day's diary or plan text");
        auto date = std::make_shared<std::string>();
        auto kind = std::make_shared<std::string>();
        auto text = std::make_shared<std::string>();
        cmd->add_option("date", *date, "YYYY-MM-DD")->required();
        cmd->add_option("kind", *kind, "diary|plan")->required()->check(CLI::IsMember({"diary", "plan"}));
        cmd->add_option("text", *text, "the text")->required();
        cmd->callback([&ctx, date, kind, text] {
            const Date d = ParseDateArg(*date);
            // The text goes to the code page first and is then encrypted with the data key, the
            // reverse of what day does when reading.
            const std::string bytes = ToCodePage(*text);
            Storage& s = ctx.storage();
            const std::string& key = ctx.dataKey();
            const char* word = *kind == "diary" ? "Diary" : "Plan";
            if (!WriteDayText(s, d, word, EncryptForStorage(bytes, key))) throw WriteError(s, "diarym.db");
            // Record files are closed after the write, before success is reported.
            s.CloseRecordFiles();
            PrintJson({{"ok", true}});
        });
    }
    {
        auto* cmd = app.add_subcommand("diary-days", "the days with a diary or plan record");
        cmd->callback([&ctx] {
            ctx.requireReadable({"diarym"});
            DiaryDays days;
            days.LoadDiaryDays(ctx.storage());
            ctx.checkReads();
            nlohmann::json out = nlohmann::json::array();
            for (const Date& d : days.days()) out.push_back(IsoDate(d));
            PrintJson(out);
        });
    }
    {
        auto* cmd = app.add_subcommand("set-password", "change the password (in a vault, under a new master key)");
        auto oldPw = std::make_shared<std::string>();
        auto newPw = std::make_shared<std::string>();
        auto newFile = std::make_shared<std::string>();
        cmd->add_option("old", *oldPw,
                        "the current password (empty when none); arguments are visible to other users, "
                        "leave both out to be asked or to use --password-file");
        cmd->add_option("new", *newPw, "the new password (empty removes it)");
        cmd->add_option("--new-password-file", *newFile,
                        "read the new password from the first line of FILE, - for standard input");
        cmd->callback([&ctx, cmd, oldPw, newPw, newFile] {
            // count tells whether the positional was given at all, so an empty OLD still counts as
            // given.
            const bool oldGiven = cmd->count("old") > 0;
            if (oldGiven != (cmd->count("new") > 0))
                throw CLI::ValidationError("set-password", "give both OLD and NEW, or neither");
            if (oldGiven && !newFile->empty())
                throw CLI::ValidationError("set-password", "NEW and --new-password-file exclude each other");
            if (oldGiven) {
                // The old password is the check here; --password is not required as well.
                ctx.passwordOption = *oldPw;
                ctx.passwordGiven = true;
            }
            // With --password-file its first line is the old password on every folder, empty
            // when there is none: "old, then new" never takes the old line for the new one.
            const bool oldFromFile =
                !oldGiven && !ctx.passwordGiven && !ctx.passwordFileOption.empty() && ctx.recoveryCodeOption.empty();
            // Called before the storage opens, so the old line is read first and NewPassword gets
            // the next one.
            if (oldFromFile) ctx.GivenPassword();
            Storage* s = nullptr;
            try {
                s = &ctx.storage();
            } catch (const WrongPassword&) {
                throw CliError("wrong old password");
            }
            // The storage opened with an empty checked password while the old line was not empty;
            // that is refused.
            if (oldFromFile && ctx.checkedPassword().empty() && !ctx.passwordOption.empty())
                throw CliError(
                    "wrong old password: the data has no password, so the old password's line must be "
                    "empty; nothing was changed");
            std::string newText = *newPw;
            if (!oldGiven) newText = ctx.NewPassword(*newFile);
            // When both passwords come from standard input, anything left after the two lines
            // stops the change before anything is written.
            if (oldFromFile && ctx.passwordFileOption == "-" && *newFile == "-" &&
                std::cin.peek() != std::char_traits<char>::eof())
                throw CliError(
                    "standard input holds more than the old and the new password, one line each; "
                    "nothing was changed");
            std::string newBytes;
            try {
                // A CliError from the conversion is replaced by one that names the new password.
                newBytes = ToCodePage(newText);
            } catch (const CliError&) {
                throw CliError("the new password holds characters that cannot be stored");
            }
            // Otherwise the old password is the one the storage was checked with.
            std::string oldBytes = oldGiven ? ToCodePage(*oldPw) : ctx.checkedPassword();
            ctx.dataKey();  // a fresh folder gets its key before it is put under a password
            BackupBeforeChange(ctx, "before password change");
            // A vault opened with its recovery code is how a forgotten password is replaced.
            if (ctx.unlockedByRecoveryCode()) oldBytes = StoredPassword(*s);
            ChangeResult r = ChangePassword(*s, oldBytes, newBytes);
            // The secrets are wiped whatever the result, before any of it is reported.
            for (std::string* secret : {&oldBytes, &newBytes, &newText}) Wipe(*secret);
            s->CloseRecordFiles();
            switch (r.status) {
                case ChangeStatus::Changed: {
                    nlohmann::json out{{"ok", true}};
                    // A vault whose code could not take the new key has a new code: shown once.
                    if (!r.newRecoveryCode.empty()) out["recovery_code"] = r.newRecoveryCode;
                    PrintJson(out);
                    return;
                }
                case ChangeStatus::WrongOldPassword:
                    throw CliError("wrong old password");
                // Both statuses share the reason given by ChangePassword.
                case ChangeStatus::Refused:
                case ChangeStatus::WriteFailed:
                    throw CliError(r.reason);
            }
        });
    }
}

}  // namespace velmora::cli
