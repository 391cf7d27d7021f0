/*
 * Stores pauses as dated stretches with a kind, turns each one into a one-line text and back, and
 * holds them in a PauseList that stays sorted by first day. Load reads the [Pauses] section
 * through PrivateSettings and parses each value, dropping any that fail. Save writes the list back
 * as Pause1..PauseN in list order. Add refuses a pause that shares a day with one already listed.
 * At and OpenAt return the first match in that order.
 */
#include "core/calendar/Pauses.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "core/settings/IniFile.h"
#include "core/settings/PrivateSettings.h"

namespace velmora {

namespace {
constexpr std::string_view kSection = "Pauses";
constexpr PauseKind kKinds[] = {PauseKind::Pregnancy, PauseKind::Breastfeeding, PauseKind::Contraception,
                                PauseKind::Other};
}  // namespace

// Other has no case of its own: it breaks out to the final return, which also serves any value
// outside the four kinds.
std::string_view PauseKindWord(PauseKind kind) {
    switch (kind) {
        case PauseKind::Pregnancy:
            return "pregnancy";
        case PauseKind::Breastfeeding:
            return "breastfeeding";
        case PauseKind::Contraception:
            return "contraception";
        case PauseKind::Other:
            break;
    }
    return "other";
}

// Matches only the exact lower-case words that PauseKindWord gives; anything else, including an
// empty word, gives nullopt.
std::optional<PauseKind> ParsePauseKind(std::string_view word) {
    for (PauseKind k : kKinds)
        if (PauseKindWord(k) == word) return k;
    return std::nullopt;
}

std::string_view PauseKindTitle(PauseKind kind) {
    switch (kind) {
        case PauseKind::Pregnancy:
            return "Pregnancy";
        case PauseKind::Breastfeeding:
            return "Breastfeeding";
        case PauseKind::Contraception:
            return "Hormonal contraception";
        case PauseKind::Other:
            break;
    }
    return "Other";
}

// An open pause covers every day from its first day on.
bool Pause::Covers(DayNumber day) const { return day >= DateToDayNumber(from) && (!to || day <= DateToDayNumber(*to)); }

// An open pause is given last as its end, so the test reduces to its first day being on or before
// last.
bool Pause::Overlaps(DayNumber first, DayNumber last) const {
    return first <= (to ? DateToDayNumber(*to) : last) && DateToDayNumber(from) <= last;
}

PauseList::PauseList(std::vector<Pause> pauses) : pauses_(std::move(pauses)) { Sort(); }

PauseList PauseList::Load(const std::filesystem::path& iniFile, std::string* error) {
    std::string text, why;
    if (!PrivateSettings(iniFile).Read(text, why)) {
        if (error) *error = why;
        // On a read failure the list is empty, and error is set only when the caller passed one.
        return PauseList();
    }
    std::vector<Pause> pauses;
    // Keys are ignored and only values count, so renumbered or renamed keys still load.
    for (const auto& [key, value] : IniSectionOf(text, kSection)) {
        if (auto p = ParsePause(value)) pauses.push_back(*p);
    }
    return PauseList(std::move(pauses));
}

std::string PauseList::Save(const std::filesystem::path& iniFile) const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < pauses_.size(); ++i)
        entries.emplace_back("Pause" + std::to_string(i + 1), FormatPause(pauses_[i]));
    return PrivateSettings(iniFile).Update(
        [&](const std::string& text) { return IniWithSection(text, kSection, entries); });
}

int PauseList::Add(const Pause& pause) {
    // A refused pause leaves the list unchanged.
    if (Overlapping(pause) != 0) return 0;
    pauses_.push_back(pause);
    Sort();
    // The new pause's number is found by searching after the sort. An equal pause would overlap
    // this one and be refused, so the first equal entry is the one just added.
    for (std::size_t i = 0; i < pauses_.size(); ++i)
        if (pauses_[i] == pause) return static_cast<int>(i) + 1;
    return 0;
}

int PauseList::Overlapping(const Pause& pause) const {
    const DayNumber first = DateToDayNumber(pause.from);
    // An open pause reaches as far as any other can.
    const DayNumber last = pause.to ? DateToDayNumber(*pause.to) : std::numeric_limits<DayNumber>::max();
    for (std::size_t i = 0; i < pauses_.size(); ++i)
        if (pauses_[i].Overlaps(first, last)) return static_cast<int>(i) + 1;
    return 0;
}

bool PauseList::Remove(int n) {
    if (n < 1 || n > static_cast<int>(pauses_.size())) return false;
    // Erasing keeps the rest in order, so no sort is needed.
    pauses_.erase(pauses_.begin() + (n - 1));
    return true;
}

const Pause* PauseList::At(DayNumber day) const {
    for (const Pause& p : pauses_)
        if (p.Covers(day)) return &p;
    return nullptr;
}

// Reuses the const lookup and casts the constness away, which holds because this list itself is
// non-const.
Pause* PauseList::At(DayNumber day) { return const_cast<Pause*>(std::as_const(*this).At(day)); }

Pause* PauseList::OpenAt(DayNumber day) {
    // Returns the first open pause, in start order, that began on or before day.
    for (Pause& p : pauses_)
        if (!p.to && DateToDayNumber(p.from) <= day) return &p;
    return nullptr;
}

bool PauseList::Overlaps(DayNumber first, DayNumber last) const {
    return std::any_of(pauses_.begin(), pauses_.end(), [&](const Pause& p) { return p.Overlaps(first, last); });
}

void PauseList::Sort() {
    // stable_sort keeps pauses that share a first day in their previous order.
    std::stable_sort(pauses_.begin(), pauses_.end(), [](const Pause& a, const Pause& b) { return a.from < b.from; });
}

std::string FormatPause(const Pause& pause) {
    return FormatIsoDate(pause.from) + " " + (pause.to ? FormatIsoDate(*pause.to) : std::string("open")) + " " +
           std::string(PauseKindWord(pause.kind));
}

std::optional<Pause> ParsePause(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string from, to, kind;
    // A value needs at least two words. A missing kind leaves kind empty, which becomes Other
    // below.
    if (!(in >> from >> to)) return std::nullopt;
    in >> kind;
    Pause p;
    if (!ParseIsoDate(from, p.from)) return std::nullopt;
    if (to != "open") {
        Date end;
        // An end before the start is rejected. An end on the start day gives a one-day pause.
        if (!ParseIsoDate(to, end) || end < p.from) return std::nullopt;
        p.to = end;
    }
    // A word this version does not know still pauses; it counts as "other".
    p.kind = ParsePauseKind(kind).value_or(PauseKind::Other);
    return p;
}

}  // namespace velmora
