// velmora-cli: reads and writes the data files, prints JSON.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "CliContext.h"

int main(int argc, char** argv) {
    using namespace velmora::cli;
    CLI::App app{"Velmora command-line companion"};
    app.require_subcommand(1);
    CliContext ctx;
    ctx.executableDir = std::filesystem::absolute(std::filesystem::path(argv[0])).parent_path().string();
    app.add_option("--data-dir", ctx.dataDirOption, "data folder");
    app.add_option("--password", ctx.passwordOption, "the password, when one is set");
    app.add_option("--today", ctx.todayOption, "today's date, YYYY-MM-DD");

    RegisterStorageCommands(app, ctx);
    RegisterCalendarCommands(app, ctx);
    RegisterNotebookCommands(app, ctx);
    RegisterExportImportCommands(app, ctx);
    RegisterEventCommands(app, ctx);
    RegisterInsightCommands(app, ctx);
    RegisterReportCommand(app, ctx, argc, argv);
    RegisterBackupCommands(app, ctx);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    } catch (const CliError& e) {
        std::cerr << "velmora-cli: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "velmora-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
