// The sympto-thermal reading of a cycle.
#include "InsightCli.h"
#include "core/signs/SignsReading.h"

namespace velmora::cli {

namespace {

nlohmann::json Day(const std::optional<DayNumber>& day) { return OptionalIsoDay(day); }

// Keeps the given order; an empty list gives an empty JSON array, not null.
nlohmann::json Days(const std::vector<DayNumber>& days) {
    nlohmann::json list = nlohmann::json::array();
    for (DayNumber d : days) list.push_back(IsoDate(DayNumberToDate(d)));
    return list;
}

// Missing parts become null, and the day lists become empty arrays. cycle_end is the day before
// the next cycle starts (a next start on day 1000 gives 999) and stays null while the cycle is
// open. cover_line is divided by 100, so 3655 becomes 36.55.
nlohmann::json ReadingJson(const std::optional<CycleSpan>& span, const Reading& r) {
    const auto& s = r.shift;
    const auto& p = r.peak;
    return {{"cycle_start", span ? Day(span->start) : nullptr},
            {"cycle_end", span && span->next ? Day(*span->next - 1) : nullptr},
            {"cover_line", s ? nlohmann::json(s->coverLine / 100.0) : nullptr},
            {"shift_day", s ? Day(s->firstHigher()) : nullptr},
            {"shift_confirmed", s ? Day(s->confirmed()) : nullptr},
            {"shift_rule", s ? nlohmann::json(std::string(ShiftRuleWord(s->rule))) : nullptr},
            {"low_days", s ? Days(s->lowDays) : nlohmann::json::array()},
            {"higher_days", s ? Days(s->higherDays) : nlohmann::json::array()},
            {"left_out", s ? Day(s->leftOut) : nullptr},
            {"mucus_peak", p ? Day(p->day) : nullptr},
            {"peak_confirmed", p ? Day(p->confirmed) : nullptr},
            {"infertile_from", Day(r.infertileFrom)},
            {"status", std::string(ReadingStatusText(r.status))}};
}

}  // namespace

void RegisterReadingCommand(CLI::App& app, CliContext& ctx) {
    auto* cmd = app.add_subcommand("reading", "the sympto-thermal reading of a cycle");
    auto back = std::make_shared<int>(0);
    // --cycle counts back from today's cycle, and the check refuses negative values at parse time.
    cmd->add_option("--cycle", *back, "0 today's cycle, 1 the one before, ...")->check(CLI::NonNegativeNumber);
    cmd->callback([&ctx, back] {
        const CycleInsight in = LoadInsight(ctx, 0);
        const std::optional<CycleSpan> span = CycleBack(in.marks, DateToDayNumber(in.today), *back);
        // With --cycle 0 and no cycle yet this is no error: an empty Reading is printed, with null
        // fields.
        if (!span && *back > 0) throw CliError("there is no cycle " + std::to_string(*back) + " before today's");
        std::vector<ReadingDay> all;
        std::string error;
        if (!LoadReadingDays(ctx.storage(), DateToDayNumber(in.today), all, &error)) throw CliError(error);
        // Only the days of the chosen span, with the pauses passed along, go to ReadCycle.
        const Reading r = span ? ReadCycle(DaysOfCycle(all, *span, in.pauses)) : Reading{};
        PrintJson(ReadingJson(span, r));
    });
}

}  // namespace velmora::cli
