// The integrity check of the data folder.
#include "CliContext.h"
#include "core/check/IntegrityCheck.h"

namespace velmora::cli {

// The report lists problems, and adds recovered and suspicious entries only when it has some;
// damage is signalled through the exit status after the JSON has been printed.
void RegisterCheckCommands(CLI::App& app, CliContext& ctx) {
    auto* cmd = app.add_subcommand("check", "check every data file for damage; changes nothing");
    cmd->callback([&ctx] {
        Storage& s = ctx.storage();
        IntegrityOptions options;
        // storage() has already passed the password check here, and the check receives the
        // folder's stored password and today, including any --today, as a day number.
        options.password = StoredPassword(s);
        options.today = DateToDayNumber(ctx.today());
        const IntegrityReport report = CheckDataFolder(s, options);
        nlohmann::json problems = nlohmann::json::array();
        for (const IntegrityProblem& p : report.problems())
            problems.push_back({{"file", p.file},
                                {"record", p.record == 0 ? nlohmann::json(nullptr) : nlohmann::json(p.record)},
                                {"problem", FromCodePage(p.problem)}});
        nlohmann::json out = {{"ok", report.ok()}, {"problems", problems}};
        // Only when there is something to tell, so that a clean folder prints as it always did.
        if (!report.notes().empty()) {
            nlohmann::json recovered = nlohmann::json::array();
            for (const IntegrityProblem& n : report.notes())
                recovered.push_back({{"file", n.file}, {"what", FromCodePage(n.problem)}});
            out["recovered"] = recovered;
        }
        if (!report.suspicious().empty()) {
            nlohmann::json suspicious = nlohmann::json::array();
            for (const IntegrityProblem& n : report.suspicious())
                suspicious.push_back({{"file", n.file}, {"record", n.record}, {"what", FromCodePage(n.problem)}});
            out["suspicious"] = suspicious;
        }
        PrintJson(out);
        // CheckFailed carries no message, so the printed JSON is the only account of the damage,
        // and the run exits 1.
        if (!report.ok()) throw CheckFailed();
    });
}

}  // namespace velmora::cli
