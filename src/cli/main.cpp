// velmora-cli: reads and writes the data files, prints JSON.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "CliContext.h"
#include "InsightCli.h"
#include "core/vault/CoreDumps.h"

int main(int argc, char** argv) {
    using namespace velmora::cli;
    // Called first, so the setting is already in effect when passwords and recovery codes are read
    // into memory.
    velmora::DisableCoreDumps();
    CLI::App app{"Velmora command-line companion"};
    app.require_subcommand(1);
    CliContext ctx;
    // argv[0] is made absolute against the current directory before its parent is taken, so a
    // relative program path still names a real folder for resolving the data folder.
    ctx.executableDir = std::filesystem::absolute(std::filesystem::path(argv[0])).parent_path().string();
    app.add_option("--data-dir", ctx.dataDirOption, "data folder");
    app.add_option_function<std::string>(
        "--password",
        [&ctx](const std::string& pw) {
            ctx.passwordOption = pw;
            // passwordGiven is recorded apart from the text, so an empty --password can be told
            // apart from no --password at all.
            ctx.passwordGiven = true;
            std::cerr << "velmora-cli: warning: a password on the command line can be seen by other users and "
                         "stays in the shell's history; prefer --password-file\n";
        },
        "the password (visible to other users of this computer; prefer --password-file)");
    app.add_option("--password-file", ctx.passwordFileOption,
                   "read the password from the first line of FILE, - for standard input");
    app.add_option("--today", ctx.todayOption, "today's date, YYYY-MM-DD");
    app.add_option_function<std::string>(
        "--recovery-code",
        [&ctx](const std::string& code) {
            // Unlike --password, no separate flag is set here, so an empty code cannot be told
            // apart from no code.
            ctx.recoveryCodeOption = code;
            std::cerr << "velmora-cli: warning: a recovery code on the command line can be seen by other users and "
                         "stays in the shell's history; prefer --recovery-code-file or --ask-recovery-code\n";
        },
        "opens a vault folder without its password (visible to other users; prefer --recovery-code-file)");
    app.add_option("--recovery-code-file", ctx.recoveryCodeFileOption,
                   "read the vault's recovery code from the first line of FILE, - for standard input");
    app.add_flag("--ask-recovery-code", ctx.askRecoveryCode, "ask for the vault's recovery code at the terminal");

    RegisterStorageCommands(app, ctx);
    RegisterCalendarCommands(app, ctx);
    RegisterNotebookCommands(app, ctx);
    RegisterExportImportCommands(app, ctx);
    RegisterEventCommands(app, ctx);
    RegisterInsightCommands(app, ctx);
    RegisterReadingCommand(app, ctx);
    RegisterVaultCommands(app, ctx);
    RegisterReportCommand(app, ctx, argc, argv);
    RegisterCheckCommands(app, ctx);
    RegisterBackupCommands(app, ctx);
    RegisterPublishCommand(app, ctx, argv);
    RegisterSignsCommands(app, ctx);
    // Commands that only read the folder leave no trace in it, not even the folder itself.
    for (const char* name :
         {"stats", "month", "cycle", "day", "diary-days", "events", "today", "due", "notebooks", "note", "export-diary",
          "export-notebook", "export-ics", "export-csv", "report", "check", "backups", "reading"})
        app.get_subcommand(name)->preparse_callback([&ctx](std::size_t) { ctx.readOnlyCommand = true; });
    // get_subcommand throws for a name that was never registered, so every name above must come
    // from one of the Register calls; preparse_callback sets the flag before the subcommand's
    // options and callback run.
    app.get_subcommand("pause")->get_subcommand("list")->preparse_callback(
        [&ctx](std::size_t) { ctx.readOnlyCommand = true; });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the parse error; it returns 0 for help requests, and any
        // other code is turned into 2.
        int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    } catch (const CheckFailed&) {
        // A failed check ends with status 1 and prints nothing here, because it is caught before
        // the generic handlers below.
        return 1;
    } catch (const CliError& e) {
        std::cerr << "velmora-cli: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "velmora-cli: " << e.what() << '\n';
        return 1;
    }
    // Reached only when parsing and the chosen command's callback finished without throwing.
    return 0;
}
