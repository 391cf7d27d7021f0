// Commands on a day's body signs and the user's own symptom names.
#include <map>
#include <sstream>

#include "CliContext.h"
#include "core/signs/BodySigns.h"
#include "core/signs/SignsFile.h"

namespace velmora::cli {
namespace {

// An empty word stands for an unset value and becomes JSON null.
nlohmann::json WordOrNull(const char* word) { return *word ? nlohmann::json(word) : nlohmann::json(nullptr); }

// Each bit set in painSites, moods or symptoms adds the word for that bit's index, so moods 0b101
// gives the words of moods 0 and 2. Symptom bits index the user's names by slot. The temperature
// is formatted and parsed back so the JSON holds a number, not a string.
nlohmann::json SignsJson(const Date& d, const DaySigns& s, const SymptomNames& names) {
    nlohmann::json sites = nlohmann::json::array(), moods = nlohmann::json::array(), symptoms = nlohmann::json::array();
    for (int k = 0; k < kPainSiteCount; ++k)
        if (s.painSites >> k & 1) sites.push_back(PainSiteWord(k));
    for (int k = 0; k < kMoodCount; ++k)
        if (s.moods >> k & 1) moods.push_back(MoodWord(k));
    for (int k = 0; k < kSymptomSlots; ++k)
        if (s.symptoms >> k & 1u) symptoms.push_back(names[static_cast<std::size_t>(k)]);
    // Null when feel and seen yield no category.
    const std::optional<int> category = MucusCategoryOf(s.feel, s.seen);
    return {{"day", IsoDate(d)},
            {"flow", WordOrNull(FlowWord(s.flow))},
            {"pain", WordOrNull(PainWord(s.pain))},
            {"pain_sites", sites},
            {"moods", moods},
            {"symptoms", symptoms},
            {"temp",
             s.tempCentiC ? nlohmann::json(std::stod(FormatTemperature(*s.tempCentiC))) : nlohmann::json(nullptr)},
            {"time", s.tempMinutes ? nlohmann::json(FormatTimeOfDay(*s.tempMinutes)) : nlohmann::json(nullptr)},
            {"disturbed", s.tempDisturbed},
            {"mucus_feel", WordOrNull(FeelWord(s.feel))},
            {"mucus_seen", WordOrNull(SeenWord(s.seen))},
            {"mucus_category", category ? nlohmann::json(MucusCategoryLabel(*category)) : nlohmann::json(nullptr)},
            {"lh", WordOrNull(TestWord(s.lh))},
            {"pregnancy", WordOrNull(TestWord(s.pregnancy))}};
}

// Empty pieces are dropped: "a,,b," gives a and b, and "," gives nothing.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Builds a CLI11 validation error tied to the option that was wrong.
CLI::ValidationError Usage(const std::string& option, const std::string& why) {
    return CLI::ValidationError(option, why);
}

// Throws CliError with the file's error when the names cannot be read.
SymptomNames ReadNames(CliContext& ctx, SignsFile& file) {
    SymptomNames names;
    if (!file.ReadNames(names)) throw CliError("cannot read " + file.error());
    (void)ctx;
    return names;
}

// What `signs set` was given; each field given replaces the stored one.
struct SetArgs {
    std::string date, flow, pain, mood, symptom, temp, time, mucus, lh, pregnancy;
    // The flag can only set the mark; removing it takes `signs clear DATE disturbed`.
    bool disturbed = false;
};

// Changes s in place, field by field. A throw part way leaves s half changed, but callers store s
// only after Apply returns, so nothing is written then.
void Apply(const SetArgs& a, const SymptomNames& names, DaySigns& s) {
    if (!a.flow.empty()) {
        const auto f = FlowFromWord(a.flow);
        if (!f) throw Usage("--flow", "expected spotting, light, medium or heavy, got '" + a.flow + "'");
        s.flow = *f;
    }
    if (!a.pain.empty()) {
        // --pain is LEVEL[:SITE,...]. Without a colon, substr takes the whole text, so
        // "mild:cramps,back" gives level mild with two sites, and "mild" gives the level alone.
        const auto colon = a.pain.find(':');
        const std::string level = a.pain.substr(0, colon);
        const auto p = PainFromWord(level);
        if (!p) throw Usage("--pain", "expected none, mild, moderate or severe, got '" + level + "'");
        s.pain = *p;
        // Sites are reset whenever a level is given, so "severe" alone also clears sites stored
        // before.
        s.painSites = 0;
        if (colon != std::string::npos)
            for (const std::string& site : SplitCommas(a.pain.substr(colon + 1))) {
                const auto k = PainSiteFromWord(site);
                if (!k) throw Usage("--pain", "expected cramps, headache, back, breasts or other, got '" + site + "'");
                s.painSites = static_cast<std::uint8_t>(s.painSites | (1u << *k));
            }
    }
    if (!a.mood.empty()) {
        // Moods are replaced, not merged; --mood "," splits into nothing and so clears them.
        s.moods = 0;
        for (const std::string& m : SplitCommas(a.mood)) {
            const auto k = MoodFromWord(m);
            if (!k)
                throw Usage("--mood",
                            "expected calm, happy, energetic, sad, anxious, irritable or tired, got '" + m + "'");
            s.moods = static_cast<std::uint8_t>(s.moods | (1u << *k));
        }
    }
    if (!a.symptom.empty()) {
        s.symptoms = 0;
        for (const std::string& name : SplitCommas(a.symptom)) {
            // A name must already have a slot; an unknown name is refused rather than added.
            const auto k = FindSymptom(names, name);
            if (!k) throw CliError("there is no symptom \"" + name + "\": add it first with `symptoms add`");
            // The slot number is the bit: slot 3 sets 1u << 3.
            s.symptoms |= 1u << *k;
        }
    }
    if (!a.temp.empty()) {
        std::string text = a.temp;
        // A trailing F or f marks Fahrenheit and is cut off, as is a trailing C or c. "97.79F" is
        // parsed as 97.79 with fahrenheit true, and "36.55C" as 36.55 in Celsius.
        const bool fahrenheit = !text.empty() && (text.back() == 'F' || text.back() == 'f');
        if (fahrenheit || (!text.empty() && (text.back() == 'C' || text.back() == 'c'))) text.pop_back();
        const auto t = ParseTemperature(text, fahrenheit);
        if (!t) throw CliError("'" + a.temp + "' is not a temperature (write it as 36.55)");
        s.tempCentiC = *t;
    }
    if (!a.time.empty()) {
        const auto m = ParseMeasureTime(a.time);
        if (!m) throw CliError("'" + a.time + "' is not a time of day (write it as 06:30)");
        s.tempMinutes = *m;
    }
    // Only sets the mark; an absent flag keeps what is stored.
    if (a.disturbed) s.tempDisturbed = true;
    if (!a.mucus.empty()) {
        const auto colon = a.mucus.find(':');
        const std::string feel = a.mucus.substr(0, colon);
        // Either side of FEEL:SEEN may be empty. "wet:" gives feel wet with seen unset, ":creamy"
        // gives the reverse, and text with no colon is all feel.
        const std::string seen = colon == std::string::npos ? std::string() : a.mucus.substr(colon + 1);
        const auto f = FeelFromWord(feel);
        const auto v = SeenFromWord(seen);
        // A word that is given must be known, and at least one side must be given, so ":" is
        // refused.
        if ((!feel.empty() && !f) || (!seen.empty() && !v) || (feel.empty() && seen.empty()))
            throw Usage("--mucus",
                        "expected FEEL:SEEN with FEEL dry, nothing, moist or wet and SEEN nothing, "
                        "creamy or stretchy, got '" +
                            a.mucus + "'");
        // Both sides are replaced together; a side left empty becomes Unset.
        s.feel = f.value_or(MucusFeel::Unset);
        s.seen = v.value_or(MucusSeen::Unset);
    }
    // The two test results share one parse. Each tuple holds the option's name, its text and the
    // field it sets.
    for (const auto& [option, text, field] :
         {std::tuple{"--lh", &a.lh, &s.lh}, std::tuple{"--pregnancy", &a.pregnancy, &s.pregnancy}}) {
        if (text->empty()) continue;
        const auto t = TestFromWord(*text);
        if (!t) throw Usage(option, "expected pos or neg, got '" + *text + "'");
        *field = *t;
    }
}

// "temp" clears the time and the disturbed mark along with the value, while "time" and "disturbed"
// clear only themselves. Other words leave s alone; the option's member check keeps them out.
void Clear(const std::string& what, DaySigns& s) {
    if (what == "all")
        s = DaySigns{};
    else if (what == "flow")
        s.flow = Flow::Unset;
    else if (what == "pain")
        s.pain = Pain::Unset, s.painSites = 0;
    else if (what == "mood")
        s.moods = 0;
    else if (what == "symptoms")
        s.symptoms = 0;
    else if (what == "temp")
        s.tempCentiC.reset(), s.tempMinutes.reset(), s.tempDisturbed = false;
    else if (what == "time")
        s.tempMinutes.reset();
    else if (what == "disturbed")
        s.tempDisturbed = false;
    else if (what == "mucus")
        s.feel = MucusFeel::Unset, s.seen = MucusSeen::Unset;
    else if (what == "lh")
        s.lh = TestResult::Unset;
    else if (what == "pregnancy")
        s.pregnancy = TestResult::Unset;
}

// An empty optional is taken as a read failure and thrown.
DaySigns ReadDay(SignsFile& file, const Date& d) {
    const std::optional<DaySigns> s = file.ReadDay(DateToDayNumber(d));
    if (!s) throw CliError("cannot read " + file.error());
    return *s;
}

// Record files are closed only after a successful write; a failed write throws first.
void Store(CliContext& ctx, SignsFile& file, const Date& d, const DaySigns& s) {
    if (!file.WriteDay(DateToDayNumber(d), s)) throw CliError(file.error());
    ctx.storage().CloseRecordFiles();
}

// Empty slots are skipped, so a name's place in this list need not be its slot number.
nlohmann::json NamesJson(const SymptomNames& names) {
    nlohmann::json out = nlohmann::json::array();
    for (const std::string& n : names)
        if (!n.empty()) out.push_back(n);
    return out;
}

enum class NameChange { Add, Rename, Delete };

// Adding, renaming and deleting all write one slot's name under one write lock. Deleting writes an
// empty name into the old name's slot. Renaming keeps the slot, and since day bits index slots,
// the days keep the symptom.
void ChangeName(CliContext& ctx, const std::string& old, const std::string& name, NameChange change) {
    const bool adding = change == NameChange::Add;
    SignsFile file(ctx.storage());
    WriteTransaction transaction(ctx.storage().folder());
    if (!transaction.ok()) throw CliError(transaction.error());
    SymptomNames names = ReadNames(ctx, file);
    // An empty or unusable new name is refused here, never taken for a deletion.
    if (change != NameChange::Delete)
        if (std::string why = ValidateSymptomName(SymptomNames{}, 0, name); !why.empty()) throw CliError(why);
    std::optional<int> slot;
    if (adding) {
        if (FindSymptom(names, name)) throw CliError("there is a symptom \"" + name + "\" already");
        // No free slot means the list is full.
        slot = FreeSymptomSlot(names);
        if (!slot) throw CliError("there are 32 symptoms already: delete one first");
    } else {
        slot = FindSymptom(names, old);
        if (!slot) throw CliError("there is no symptom \"" + old + "\"");
    }
    // The file's error is preferred. When the write worked and the commit failed, the file's error
    // is empty and the transaction's error is shown.
    if (!file.WriteName(*slot, name) || !transaction.Commit())
        throw CliError(file.error().empty() ? transaction.error() : file.error());
    // The names are read again after the commit, so the output shows what was stored.
    PrintJson(NamesJson(ReadNames(ctx, file)));
}

}  // namespace

void RegisterSignsCommands(CLI::App& app, CliContext& ctx) {
    auto* signs = app.add_subcommand("signs", "a day's body signs");
    {
        auto date = std::make_shared<std::string>();
        signs->add_option("date", *date, "YYYY-MM-DD");
        signs->callback([&ctx, signs, date] {
            // The parent's callback also runs when a subcommand such as set was given; it then
            // does nothing, so only the subcommand prints.
            if (signs->get_subcommands().size() > 0) return;
            // The date is optional to the parser so that subcommands can be given without it; it
            // is required here instead.
            if (date->empty()) throw CLI::RequiredError("date");
            const Date d = ParseDateArg(*date);
            SignsFile file(ctx.storage());
            const DaySigns s = ReadDay(file, d);
            PrintJson(SignsJson(d, s, ReadNames(ctx, file)));
        });
    }
    {
        auto* cmd = signs->add_subcommand("set", "stores the given signs of a day, keeping the others");
        // Each option fills one field of this shared struct, which the callback reads.
        auto a = std::make_shared<SetArgs>();
        cmd->add_option("date", a->date, "YYYY-MM-DD")->required();
        cmd->add_option("--flow", a->flow, "spotting|light|medium|heavy");
        cmd->add_option("--pain", a->pain,
                        "none|mild|moderate|severe[:SITE,...] (cramps, headache, back, breasts, other)");
        cmd->add_option("--mood", a->mood, "calm,happy,energetic,sad,anxious,irritable,tired");
        cmd->add_option("--symptom", a->symptom, "your own symptoms, NAME,...");
        cmd->add_option("--temp", a->temp,
                        "basal temperature in \xC2\xB0"
                        "C (36.55, 36,55 or 3655; 97.79F in \xC2\xB0"
                        "F)");
        cmd->add_option("--time", a->time, "when it was measured, HH:MM");
        cmd->add_flag("--disturbed", a->disturbed,
                      "the temperature is disturbed (illness, alcohol, short night, late)");
        cmd->add_option("--mucus", a->mucus, "FEEL:SEEN, FEEL dry|nothing|moist|wet, SEEN nothing|creamy|stretchy");
        cmd->add_option("--lh", a->lh, "pos|neg");
        cmd->add_option("--pregnancy", a->pregnancy, "pos|neg");
        cmd->callback([&ctx, a] {
            const Date d = ParseDateArg(a->date);
            SignsFile file(ctx.storage());
            // The day as stored and the change are read and written under one lock.
            WriteTransaction transaction(ctx.storage().folder());
            if (!transaction.ok()) throw CliError(transaction.error());
            const SymptomNames names = ReadNames(ctx, file);
            // Apply starts from the stored day, so fields not given are kept.
            DaySigns s = ReadDay(file, d);
            Apply(*a, names, s);
            Store(ctx, file, d, s);
            // Commit comes after Store. A failed commit throws after the day was written, and
            // nothing is printed.
            if (!transaction.Commit()) throw CliError(transaction.error());
            PrintJson(SignsJson(d, s, names));
        });
    }
    {
        auto* cmd = signs->add_subcommand("clear", "removes a day's signs, or one kind of them");
        auto date = std::make_shared<std::string>();
        // With no second argument, the whole day is cleared.
        auto what = std::make_shared<std::string>("all");
        cmd->add_option("date", *date, "YYYY-MM-DD")->required();
        cmd->add_option("what", *what, "all|flow|pain|mood|symptoms|temp|time|disturbed|mucus|lh|pregnancy")
            ->check(CLI::IsMember(
                {"all", "flow", "pain", "mood", "symptoms", "temp", "time", "disturbed", "mucus", "lh", "pregnancy"}));
        cmd->callback([&ctx, date, what] {
            const Date d = ParseDateArg(*date);
            SignsFile file(ctx.storage());
            WriteTransaction transaction(ctx.storage().folder());
            if (!transaction.ok()) throw CliError(transaction.error());
            // Names are read only to print the symptoms still set.
            const SymptomNames names = ReadNames(ctx, file);
            DaySigns s = ReadDay(file, d);
            Clear(*what, s);
            Store(ctx, file, d, s);
            if (!transaction.Commit()) throw CliError(transaction.error());
            PrintJson(SignsJson(d, s, names));
        });
    }
    {
        auto* cmd =
            signs->add_subcommand("range", "the signs of the days FROM..TO, one JSON line per day that has any");
        auto from = std::make_shared<std::string>(), to = std::make_shared<std::string>();
        cmd->add_option("from", *from, "YYYY-MM-DD")->required();
        cmd->add_option("to", *to, "YYYY-MM-DD")->required();
        cmd->callback([&ctx, from, to] {
            const Date a = ParseDateArg(*from), b = ParseDateArg(*to);
            SignsFile file(ctx.storage());
            // Keyed by day number, so the lines come out in ascending day order whatever order the
            // file gives.
            std::map<DayNumber, DaySigns> days;
            if (!file.ReadRange(DateToDayNumber(a), DateToDayNumber(b), days))
                throw CliError("cannot read " + file.error());
            const SymptomNames names = ReadNames(ctx, file);
            for (const auto& [day, s] : days) PrintJson(SignsJson(DayNumberToDate(day), s, names));
        });
    }

    auto* symptoms = app.add_subcommand("symptoms", "your own symptom names");
    // Exactly one of list, add, rename or delete must be given; a bare `symptoms` is a usage
    // error.
    symptoms->require_subcommand(1);
    symptoms->add_subcommand("list", "the names")->callback([&ctx] {
        SignsFile file(ctx.storage());
        PrintJson(NamesJson(ReadNames(ctx, file)));
    });
    {
        auto* cmd = symptoms->add_subcommand("add", "adds a symptom name");
        auto name = std::make_shared<std::string>();
        cmd->add_option("name", *name, "the name")->required();
        // The old name is not used when adding.
        cmd->callback([&ctx, name] { ChangeName(ctx, {}, *name, NameChange::Add); });
    }
    {
        auto* cmd = symptoms->add_subcommand("rename", "renames a symptom; the days keep it");
        auto old = std::make_shared<std::string>(), name = std::make_shared<std::string>();
        cmd->add_option("old", *old, "the name now")->required();
        cmd->add_option("new", *name, "the new name")->required();
        cmd->callback([&ctx, old, name] { ChangeName(ctx, *old, *name, NameChange::Rename); });
    }
    {
        auto* cmd = symptoms->add_subcommand("delete", "deletes a symptom name and takes it off every day");
        auto name = std::make_shared<std::string>();
        cmd->add_option("name", *name, "the name")->required();
        // Passes an empty new name, so the slot's name is written empty and the name validation is
        // skipped.
        cmd->callback([&ctx, name] { ChangeName(ctx, *name, {}, NameChange::Delete); });
    }
}

}  // namespace velmora::cli
