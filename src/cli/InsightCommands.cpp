// Today's cycle, pauses, and the iCalendar and CSV exports.
#include <cmath>

#include "InsightCli.h"
#include "core/calendar/CycleInsight.h"
#include "core/export/CalendarIcs.h"
#include "core/export/CycleCsv.h"
#include "core/signs/SignsReading.h"

namespace velmora::cli {

// An absent day becomes JSON null and a present one its ISO date.
nlohmann::json OptionalIsoDay(const std::optional<DayNumber>& day) {
    return day ? nlohmann::json(IsoDate(DayNumberToDate(*day))) : nlohmann::json(nullptr);
}

PauseList LoadPauses(CliContext& ctx) {
    std::string error;
    // Load reports problems through the out-parameter, and any non-empty error aborts the command
    // even though a list was returned.
    PauseList pauses = PauseList::Load(ctx.storage().file(kSettingsFile), &error);
    if (!error.empty()) throw CliError(error);
    return pauses;
}

CycleInsight LoadInsight(CliContext& ctx, int cycles) {
    CycleInsight in;
    Storage& s = ctx.storage();
    // Zero or a negative count falls back to the settings' cycle count, so 0 uses the settings and
    // 6 uses six cycles.
    const int n = cycles > 0 ? cycles : ctx.settings().cycles;
    // A failed load is reported as a read error on diaryr.db.
    if (!LoadCycleInsight(s, n, LoadPauses(ctx), ctx.today(), in)) throw ReadError(s, "diaryr.db");
    return in;
}

nlohmann::json CyclesJson(const CycleHistory& h) {
    nlohmann::json cycles = nlohmann::json::array();
    for (const CountedCycle& c : h.cycles) {
        cycles.push_back({{"start", IsoDate(DayNumberToDate(c.start))},
                          {"length", c.length},
                          {"bleeding", c.bleeding > 0 ? nlohmann::json(c.bleeding) : nlohmann::json(nullptr)}});
    }
    return cycles;
}

namespace {

nlohmann::json PausesJson(const PauseList& pauses) {
    nlohmann::json list = nlohmann::json::array();
    // Pauses are numbered from 1 in list order, the same numbers that pause delete and the overlap
    // message use.
    int n = 0;
    for (const Pause& p : pauses.items()) {
        list.push_back({{"n", ++n},
                        {"from", IsoDate(p.from)},
                        {"to", p.to ? nlohmann::json(IsoDate(*p.to)) : nlohmann::json(nullptr)},
                        {"kind", std::string(PauseKindWord(p.kind))}});
    }
    return list;
}

void SavePauses(CliContext& ctx, const PauseList& pauses) {
    // Save returns an empty string on success and otherwise the problem text.
    const std::string problem = pauses.Save(ctx.storage().file(kSettingsFile));
    if (!problem.empty()) throw CliError(problem);
}

}  // namespace

void RegisterInsightCommands(CLI::App& app, CliContext& ctx) {
    {
        auto* cmd = app.add_subcommand("cycle", "today's cycle: its day, the next period, lateness, fertile days");
        cmd->callback([&ctx] {
            CycleInsight in = LoadInsight(ctx, 0);
            SignsForecast signs;
            std::string error;
            // The signs forecast is applied to the insight, and its failure text becomes the
            // error.
            if (!ApplySignsForecast(ctx.storage(), in, signs, &error)) throw CliError(error);
            const CurrentCycle& c = in.current;
            const auto fertile = c.fertile;
            const auto& learned = signs.learned;
            std::optional<std::pair<DayNumber, DayNumber>> range;
            // A window learned from temperature takes precedence; otherwise the window comes from
            // the forecast next start and the history's standard deviation; with neither, both
            // bounds print as null.
            if (learned)
                range = std::make_pair(learned->earliest, learned->latest);
            else if (c.nextStart)
                range = ForecastRange(*c.nextStart, in.history.stddev);
            PrintJson({{"cycle_start", OptionalIsoDay(c.start)},
                       {"cycle_day", c.start ? nlohmann::json(c.day) : nlohmann::json(nullptr)},
                       {"next_start", OptionalIsoDay(c.nextStart)},
                       {"late_days", c.lateDays},
                       {"fertile_start", OptionalIsoDay(fertile ? std::optional(fertile->first) : std::nullopt)},
                       {"fertile_end", OptionalIsoDay(fertile ? std::optional(fertile->last) : std::nullopt)},
                       {"ovulation", OptionalIsoDay(fertile && fertile->ovulation ? std::optional(fertile->ovulation)
                                                                                  : std::nullopt)},
                       {"pause", c.pauseOpen},
                       {"forecast_source", learned ? "temperature" : "average"},
                       {"forecast_rule", c.nextStart ? nlohmann::json(ForecastSourceText(learned)) : nullptr},
                       {"next_earliest", OptionalIsoDay(range ? std::optional(range->first) : std::nullopt)},
                       {"next_latest", OptionalIsoDay(range ? std::optional(range->second) : std::nullopt)}});
        });
    }
    {
        auto* pause = app.add_subcommand("pause", "periods left out of the statistics");
        // The pause command itself does nothing, so exactly one of add, list or delete must be
        // given.
        pause->require_subcommand(1);
        auto* add = pause->add_subcommand("add", "add a pause from FROM through TO (or \"open\")");
        auto from = std::make_shared<std::string>();
        auto to = std::make_shared<std::string>();
        auto kind = std::make_shared<std::string>("other");
        add->add_option("from", *from, "first day YYYY-MM-DD")->required();
        add->add_option("to", *to, "last day YYYY-MM-DD, or open")->required();
        add->add_option("--kind", *kind, "pregnancy|breastfeeding|contraception|other")
            ->check(CLI::IsMember({"pregnancy", "breastfeeding", "contraception", "other"}));
        add->callback([&ctx, from, to, kind] {
            Pause p;
            p.from = ParseDateArg(*from);
            // The literal "open" leaves the end unset, giving an open-ended pause; a pause may
            // start and end on the same day, since only an end before the start is refused.
            if (*to != "open") {
                p.to = ParseDateArg(*to);
                if (*p.to < p.from) throw CLI::ValidationError("to", "the pause ends before it begins");
            }
            // IsMember has already limited the word, and Other serves as the fallback if it does
            // not parse.
            p.kind = ParsePauseKind(*kind).value_or(PauseKind::Other);
            PauseList pauses = LoadPauses(ctx);
            // Overlapping returns the 1-based number of the clashing pause, or 0 when there is
            // none, so other - 1 indexes items().
            if (int other = pauses.Overlapping(p))
                throw CliError("the pause overlaps pause " + std::to_string(other) + " (" +
                               FormatPause(pauses.items()[static_cast<std::size_t>(other - 1)]) + ")");
            // The pause is added to the loaded list, saved, and then the whole new list is
            // printed.
            pauses.Add(p);
            SavePauses(ctx, pauses);
            PrintJson(PausesJson(pauses));
        });
        auto* list = pause->add_subcommand("list", "the pauses");
        list->callback([&ctx] { PrintJson(PausesJson(LoadPauses(ctx))); });
        auto* del = pause->add_subcommand("delete", "delete pause N of the list");
        auto n = std::make_shared<int>(0);
        del->add_option("n", *n, "the pause's number in the list")->required();
        del->callback([&ctx, n] {
            PauseList pauses = LoadPauses(ctx);
            // Remove fails for a number that is not in the list, such as 0 or one past the last
            // pause.
            if (!pauses.Remove(*n)) throw CliError("there is no pause " + std::to_string(*n));
            SavePauses(ctx, pauses);
            PrintJson(PausesJson(pauses));
        });
    }
    {
        auto* cmd = app.add_subcommand("export-ics", "write events, menstruations and the forecast as iCalendar");
        auto file = std::make_shared<std::string>();
        cmd->add_option("file", *file, "the .ics file to write")->required();
        cmd->callback([&ctx, file] {
            const CycleInsight in = LoadInsight(ctx, 0);
            const std::string failure =
                ExportIcs(&CalendarIcs, ctx.storage(), ctx.readKey(), in, LocalToUtc(ctx.now()), *file);
            if (!failure.empty()) throw CliError(failure);
            PrintJson({{"ok", true}});
        });
    }
    {
        auto* cmd = app.add_subcommand("export-csv", "write the marked days and the cycles as CSV");
        auto file = std::make_shared<std::string>();
        cmd->add_option("file", *file, "the .csv file to write")->required();
        cmd->callback([&ctx, file] {
            const CycleInsight in = LoadInsight(ctx, 0);
            // The CSV receives only the history's cycles from the insight, the same list that
            // CyclesJson prints.
            const std::string failure = ExportCsv(ctx.storage(), in.history.cycles, *file);
            if (!failure.empty()) throw CliError(failure);
            PrintJson({{"ok", true}});
        });
    }
}

}  // namespace velmora::cli
