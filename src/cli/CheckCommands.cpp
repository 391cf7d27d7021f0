// The integrity check of the data folder.
#include "CliContext.h"
#include "core/check/IntegrityCheck.h"

namespace velmora::cli {

void RegisterCheckCommands(CLI::App& app, CliContext& ctx) {
    auto* cmd = app.add_subcommand("check", "check every data file for damage; changes nothing");
    cmd->callback([&ctx] {
        Storage& s = ctx.storage();
        IntegrityOptions options;
        options.password = StoredPassword(s);
        const IntegrityReport report = CheckDataFolder(s, options);
        nlohmann::json problems = nlohmann::json::array();
        for (const IntegrityProblem& p : report.problems())
            problems.push_back({{"file", p.file},
                                {"record", p.record == 0 ? nlohmann::json(nullptr) : nlohmann::json(p.record)},
                                {"problem", FromCodePage(p.problem)}});
        PrintJson({{"ok", report.ok()}, {"problems", problems}});
        if (!report.ok()) throw CheckFailed();
    });
}

}  // namespace velmora::cli
