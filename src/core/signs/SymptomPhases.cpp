/*
 * Relates the day signs to counted cycles. CyclesWithSigns lays out each cycle's signs by cycle
 * day. CountByPhase tallies every sign item by phase, SignPatterns finds runs of cycle days where
 * an item recurs, and PatternText puts a pattern into words. The items, built by SignItems, are
 * any pain, each pain site, and each named symptom slot. LoadSignCycles reads the signs and names
 * for the whole list of cycles through SignsFile and feeds them to CyclesWithSigns.
 */
#include "core/signs/SymptomPhases.h"

#include <algorithm>

namespace velmora {
namespace {

// The unused int lets every test share SignItem's function shape. The comparison with Mild relies
// on the order of the Pain values.
bool AnyPain(const DaySigns& s, int) { return s.pain >= Pain::Mild; }
bool PainAt(const DaySigns& s, int site) { return s.pain >= Pain::Mild && (s.painSites >> site & 1); }
bool Symptom(const DaySigns& s, int slot) { return (s.symptoms >> slot & 1u) != 0; }

constexpr const char* kSiteLabels[kPainSiteCount] = {"Cramps", "Headache", "Back pain", "Breast pain", "Other pain"};
constexpr int kDefaultBleeding = 5;

}  // namespace

std::vector<SignCycle> CyclesWithSigns(const std::vector<CountedCycle>& cycles,
                                       const std::map<DayNumber, DaySigns>& signs) {
    std::vector<SignCycle> out;
    for (const CountedCycle& c : cycles) {
        SignCycle sc{c.start, c.length, c.bleeding,
                     std::vector<DaySigns>(static_cast<std::size_t>(std::max(0, c.length)))};
        bool any = false;
        // The walk stops before start plus length, so signs on later days fall to the next cycle.
        for (auto it = signs.lower_bound(c.start); it != signs.end() && it->first < c.start + c.length; ++it) {
            sc.days[static_cast<std::size_t>(it->first - c.start)] = it->second;
            any = true;
        }
        // Cycles without any recorded sign are dropped.
        if (any) out.push_back(std::move(sc));
    }
    return out;
}

CyclePhase PhaseOf(int cycleDay, int length, int bleeding) {
    // For example, length 28 with bleeding 0 uses 5 days, so days 1 to 5 are menstruation, 6 to 14
    // are before ovulation and 15 to 28 are after.
    const int bleed = bleeding > 0 ? bleeding : kDefaultBleeding;
    if (cycleDay <= bleed) return CyclePhase::Menstruation;
    return cycleDay <= length - 14 ? CyclePhase::BeforeOvulation : CyclePhase::AfterOvulation;
}

std::vector<SignItem> SignItems(const SymptomNames& names) {
    // The order is any pain, then the pain sites, then the named slots. Free slots give no item.
    std::vector<SignItem> items = {{"Pain", AnyPain, 0}};
    for (int k = 0; k < kPainSiteCount; ++k) items.push_back({kSiteLabels[k], PainAt, k});
    for (int k = 0; k < kSymptomSlots; ++k)
        if (!names[static_cast<std::size_t>(k)].empty())
            items.push_back({names[static_cast<std::size_t>(k)], Symptom, k});
    return items;
}

std::vector<PhaseCount> CountByPhase(const std::vector<SignCycle>& cycles, const SymptomNames& names) {
    std::vector<PhaseCount> out;
    for (const SignItem& item : SignItems(names)) {
        PhaseCount pc{item.label, {}};
        for (const SignCycle& c : cycles)
            for (std::size_t d = 0; d < c.days.size(); ++d)
                if (item.has(c.days[d], item.arg))
                    ++pc.days[static_cast<std::size_t>(PhaseOf(static_cast<int>(d) + 1, c.length, c.bleeding))];
        // An item that never occurred is left out.
        if (pc.days[0] + pc.days[1] + pc.days[2] > 0) out.push_back(pc);
    }
    return out;
}

std::vector<SignPattern> SignPatterns(const std::vector<SignCycle>& cycles, const SymptomNames& names) {
    std::vector<SignPattern> out;
    const int n = static_cast<int>(cycles.size());
    // With fewer cycles than kMinCyclesForPatterns, no pattern is given.
    if (n < kMinCyclesForPatterns) return out;
    std::size_t longest = 0;
    for (const SignCycle& c : cycles) longest = std::max(longest, c.days.size());
    for (const SignItem& item : SignItems(names)) {
        // In how many cycles the item came on each cycle day.
        std::vector<int> perDay(longest, 0);
        for (const SignCycle& c : cycles)
            for (std::size_t d = 0; d < c.days.size(); ++d)
                if (item.has(c.days[d], item.arg)) ++perDay[d];
        // max_element returns the first of equal maxima, so the earliest cycle day wins a tie.
        const auto peak = std::max_element(perDay.begin(), perDay.end());
        if (peak == perDay.end() || *peak < 2) continue;  // once is no tendency
        // The days around the peak that at least half as many cycles share.
        const int threshold = std::max(2, (*peak + 1) / 2);
        // The run grows to each side while the neighbouring day reaches the threshold. For
        // example, counts 1, 3, 5, 2 with threshold 3 give days 2 to 3.
        std::size_t from = static_cast<std::size_t>(peak - perDay.begin()), to = from;
        while (from > 0 && perDay[from - 1] >= threshold) --from;
        while (to + 1 < longest && perDay[to + 1] >= threshold) ++to;
        int hits = 0;
        // Each cycle counts once if the item falls on any day of the run, and a cycle shorter than
        // the run is checked only on the days it has.
        for (const SignCycle& c : cycles) {
            bool hit = false;
            for (std::size_t d = from; d <= to && d < c.days.size(); ++d) hit = hit || item.has(c.days[d], item.arg);
            hits += hit ? 1 : 0;
        }
        out.push_back({item.label, static_cast<int>(from) + 1, static_cast<int>(to) + 1, hits, n});
    }
    return out;
}

std::string PatternText(const SignPattern& p) {
    const std::string days = p.fromDay == p.toDay
                                 ? "day " + std::to_string(p.fromDay)
                                 : "days " + std::to_string(p.fromDay) + "\xE2\x80\x93" + std::to_string(p.toDay);
    return p.label + ": " + days + " in " + std::to_string(p.cycles) + " of " + std::to_string(p.of) + " cycles";
}

}  // namespace velmora

#include "core/signs/SignsFile.h"

namespace velmora {

bool LoadSignCycles(Storage& storage, const std::vector<CountedCycle>& cycles, std::vector<SignCycle>& out,
                    SymptomNames& names, std::string* error) {
    out.clear();
    names = {};
    // With no cycles, the result is true, with no cycles out and all names cleared.
    if (cycles.empty()) return true;
    SignsFile file(storage);
    std::map<DayNumber, DaySigns> signs;
    // The read covers the first listed cycle's start through the last day of the last listed
    // cycle.
    const DayNumber last = cycles.back().start + cycles.back().length - 1;
    // A failure of either read returns the file's error.
    if (!file.ReadRange(cycles.front().start, last, signs) || !file.ReadNames(names)) {
        if (error) *error = file.error();
        return false;
    }
    out = CyclesWithSigns(cycles, signs);
    return true;
}

}  // namespace velmora
