// Commands on marks, cycle statistics and the month forecast.
#include "InsightCli.h"
#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"
#include "core/calendar/MonthInsight.h"
#include "core/signs/CycleReadings.h"
#include "core/signs/SignsReading.h"

namespace velmora::cli {
namespace {

// A day number of 0 means no day, so longest_start and shortest_start print null instead of a
// date.
nlohmann::json OptionalDay(DayNumber n) {
    return n == 0 ? nlohmann::json(nullptr) : nlohmann::json(IsoDate(DayNumberToDate(n)));
}

// The statistics leave out the cycles that pauses overlap.
CycleHistory Compute(CliContext& ctx, int cycles) {
    CycleHistory history;
    Storage& s = ctx.storage();
    // A failed load throws, naming diaryr.db unless the storage holds a more precise reason.
    if (!LoadCycleHistory(s, cycles, LoadPauses(ctx), history)) throw ReadError(s, "diaryr.db");
    return history;
}

// A --cycles of 0, its value when the option is absent, falls back to the settings' count; the
// range check keeps any given value within 1 to 10000.
int CyclesOrSetting(CliContext& ctx, int given) { return given > 0 ? given : ctx.settings().cycles; }

MonthMarks LoadMonth(CliContext& ctx, const Date& d) {
    MonthMarks marks;
    Storage& s = ctx.storage();
    // Only the month and year of d are used: the whole month is loaded, so callers can index marks
    // by d.day afterwards.
    if (!marks.LoadMonthMarks(s, d.month, d.year)) throw ReadError(s, "diaryr.db");
    return marks;
}

void CheckSaved(CliContext& ctx, bool ok) {
    Storage& s = ctx.storage();
    if (!ok) throw WriteError(s, "diaryr.db");
    // The record files are closed only after a successful save; a failed one throws before
    // reaching this line.
    s.CloseRecordFiles();
}

int KindOf(const std::string& word) {
    if (word == "first") return kFirstDay;
    if (word == "middle") return kMiddleDay;
    if (word == "last") return kLastDay;
    // Any other word, "none" among them, maps to kNoMark; the IsMember checks on the options keep
    // the words to the listed ones.
    return kNoMark;
}

}  // namespace

// Each option's value lives in a shared_ptr captured by its callback, because the callback runs
// after parsing, when this function's locals are gone.
void RegisterCalendarCommands(CLI::App& app, CliContext& ctx) {
    {
        auto* cmd = app.add_subcommand("stats",
                                       "the cycle statistics; stddev is the sample standard deviation of the "
                                       "cycle lengths");
        auto cycles = std::make_shared<int>(0);
        cmd->add_option("--cycles", *cycles, "number of cycles")->check(CLI::Range(1, 10000));
        cmd->callback([&ctx, cycles] {
            const CycleHistory history = Compute(ctx, CyclesOrSetting(ctx, *cycles));
            const CycleStats& st = history.stats;
            PrintJson({{"average", st.average},
                       {"longest", st.longest},
                       {"longest_start", OptionalDay(st.longestStart)},
                       {"shortest", st.shortest},
                       {"shortest_start", OptionalDay(st.shortestStart)},
                       {"duration", st.duration},
                       // The forecast's stand-in start of a folder without a first day is no date.
                       {"last_start", st.lastStart > Date{1959, 1, 1} ? nlohmann::json(IsoDate(st.lastStart))
                                                                      : nlohmann::json(nullptr)},
                       {"cycles", CyclesJson(history)},
                       {"stddev", history.stddev}});
        });
    }
    {
        auto* cmd = app.add_subcommand("month", "a month's marks, forecast and status texts");
        auto month = std::make_shared<std::string>();
        auto selected = std::make_shared<std::string>();
        auto cycles = std::make_shared<int>(0);
        cmd->add_option("month", *month, "YYYY-MM")->required();
        cmd->add_option("--selected", *selected, "selected date YYYY-MM-DD (default: the 1st)");
        cmd->add_option("--cycles", *cycles, "number of cycles")->check(CLI::Range(1, 10000));
        cmd->callback([&ctx, month, selected, cycles] {
            // "YYYY-MM" becomes "YYYY-MM-01", so a malformed month fails as a date error and a
            // valid one starts on the 1st.
            const Date first = ParseDateArg(*month + "-01");
            // The selected date is not checked to lie in the month; it is passed to the forecast
            // steps as given.
            const Date sel = selected->empty() ? first : ParseDateArg(*selected);
            const Settings settings = ctx.settings();
            // The same fallback as CyclesOrSetting, written out with the settings that are already
            // loaded.
            CycleStats st = Compute(ctx, *cycles > 0 ? *cycles : settings.cycles).stats;
            MonthMarks marks = LoadMonth(ctx, first);
            // The order matters: the forecast from the statistics comes first, pauses then adjust
            // it, a learned forecast is applied over both, and the status texts are computed last
            // from the final marks.
            PrognosMenses(marks, st, first.month, first.year, sel);
            ApplyPauses(marks, LoadPauses(ctx), st, first.month, first.year, ctx.today());
            // A confirmed temperature shift moves the forecast here as in the program's grid.
            CycleInsight insight = LoadInsight(ctx, *cycles > 0 ? *cycles : settings.cycles);
            SignsForecast signs;
            std::string error;
            // A failure to load the signs forecast ends the command with that loader's own
            // message.
            if (!LoadSignsForecast(ctx.storage(), insight, signs, &error)) throw CliError(error);
            // Without a learned forecast the marks keep the statistics-based forecast as adjusted
            // for pauses.
            if (signs.learned) ApplyLearnedForecast(marks, *signs.learned, st, first.month, first.year, sel);
            ComputeStatusTexts(marks, first.month, first.year, ctx.today(), settings.switches);
            nlohmann::json days = nlohmann::json::array();
            // DaysInMonth bounds the loop, so the array holds one entry per day of that month, day
            // 1 first.
            for (int d = 1; d <= DaysInMonth(first.month, first.year); ++d) {
                const DayMarks& e = marks[d];
                // The stored intercourse text is trimmed of spaces and converted from the code
                // page to UTF-8 before it goes into the JSON.
                days.push_back({{"day", d},
                                {"kind", e.kind},
                                {"intercourse", FromCodePage(TrimSpaces(e.intercourse))},
                                {"future", e.future},
                                {"fertile", e.fertile},
                                {"ovulation", e.ovulation},
                                {"status", e.status}});
            }
            PrintJson({{"year", first.year}, {"month", first.month}, {"days", days}});
        });
    }
    {
        auto* cmd = app.add_subcommand("mark", "set the day's menstruation kind");
        auto date = std::make_shared<std::string>();
        auto kind = std::make_shared<std::string>();
        cmd->add_option("date", *date, "YYYY-MM-DD")->required();
        cmd->add_option("kind", *kind, "none|first|middle|last")
            ->required()
            ->check(CLI::IsMember({"none", "first", "middle", "last"}));
        cmd->callback([&ctx, date, kind] {
            const Date d = ParseDateArg(*date);
            MonthMarks marks = LoadMonth(ctx, d);
            // The output reads marks after the call, so it shows the day's kind and record as
            // SetKind left them.
            CheckSaved(ctx, marks.SetKind(ctx.storage(), d, KindOf(*kind)));
            PrintJson({{"day", IsoDate(d)}, {"kind", marks[d.day].kind}, {"record", marks[d.day].record}});
        });
    }
    {
        auto* cmd = app.add_subcommand("toggle", "the day menu's toggle");
        auto date = std::make_shared<std::string>();
        auto what = std::make_shared<std::string>();
        cmd->add_option("date", *date, "YYYY-MM-DD")->required();
        cmd->add_option("what", *what, "first|middle|last|intercourse")
            ->required()
            ->check(CLI::IsMember({"first", "middle", "last", "intercourse"}));
        cmd->callback([&ctx, date, what] {
            const Date d = ParseDateArg(*date);
            MonthMarks marks = LoadMonth(ctx, d);
            Storage& s = ctx.storage();
            // "intercourse" toggles the day's text, and every other word toggles the kind that
            // KindOf maps it to.
            bool ok = *what == "intercourse" ? marks.ToggleIntercourse(s, d) : marks.ToggleKind(s, d, KindOf(*what));
            CheckSaved(ctx, ok);
            const DayMarks& e = marks[d.day];
            PrintJson({{"day", IsoDate(d)},
                       {"kind", e.kind},
                       {"intercourse", FromCodePage(TrimSpaces(e.intercourse))},
                       {"record", e.record}});
        });
    }
    {
        auto* cmd = app.add_subcommand("intercourse", "set the day's intercourse text");
        auto date = std::make_shared<std::string>();
        auto text = std::make_shared<std::string>();
        cmd->add_option("date", *date, "YYYY-MM-DD")->required();
        cmd->add_option("text", *text, "the text, at most 30 characters")->required();
        cmd->callback([&ctx, date, text] {
            const Date d = ParseDateArg(*date);
            // Converting first makes the limit count code-page bytes, one per character; a
            // character the code page lacks throws CliError here, before anything is loaded.
            const std::string bytes = ToCodePage(*text);
            // The record holds 30 characters: a longer text is refused, never cut.
            if (bytes.size() > static_cast<std::size_t>(kIntercourseWidth))
                throw CLI::ValidationError("text", "at most " + std::to_string(kIntercourseWidth) +
                                                       " characters can be stored, got " +
                                                       std::to_string(bytes.size()));
            // The month is loaded only after the text has passed the length check, so a refused
            // text reads no records.
            MonthMarks marks = LoadMonth(ctx, d);
            CheckSaved(ctx, marks.SetIntercourse(ctx.storage(), d, bytes));
            const DayMarks& e = marks[d.day];
            PrintJson(
                {{"day", IsoDate(d)}, {"intercourse", FromCodePage(TrimSpaces(e.intercourse))}, {"record", e.record}});
        });
    }
}

}  // namespace velmora::cli
