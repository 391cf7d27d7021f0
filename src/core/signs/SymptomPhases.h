#pragma once
// The body signs laid over the counted cycles: each cycle's days by cycle day, the signs
// counted per phase (menstruation, before ovulation, after it), and on which cycle days
// each pain and symptom tends to come.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/calendar/CycleHistory.h"
#include "core/signs/BodySigns.h"
#include "core/signs/SymptomNames.h"

namespace velmora {

enum class CyclePhase { Menstruation = 0, BeforeOvulation = 1, AfterOvulation = 2 };

// A counted cycle with its days' signs (days[k] is cycle day k + 1).
struct SignCycle {
    DayNumber start = 0;
    int length = 0;
    int bleeding = 0;
    std::vector<DaySigns> days;
};

// The counted cycles that hold at least one sign, oldest first.
std::vector<SignCycle> CyclesWithSigns(const std::vector<CountedCycle>& cycles,
                                       const std::map<DayNumber, DaySigns>& signs);

// The phase of a cycle day: the marked bleeding (5 days when no last day was marked), then
// up to the ovulation estimated 14 days before the next start, then after it.
CyclePhase PhaseOf(int cycleDay, int length, int bleeding);

// The things counted: pain of any place, each place of pain, each named symptom.
struct SignItem {
    std::string label;  // "Pain", "Cramps", "Headache", ..., or the symptom's name
    bool (*has)(const DaySigns&, int arg);
    int arg;
};
std::vector<SignItem> SignItems(const SymptomNames& names);

struct PhaseCount {
    std::string label;
    std::array<int, 3> days{};  // days with it in each CyclePhase
};
// Items that occur at all, in SignItems order.
std::vector<PhaseCount> CountByPhase(const std::vector<SignCycle>& cycles, const SymptomNames& names);

// "Cramps: days 1–2 in 5 of 6 cycles": the run of cycle days around the day it comes most
// often, and in how many of the cycles it came on one of them.
struct SignPattern {
    std::string label;
    int fromDay = 0, toDay = 0;
    int cycles = 0, of = 0;
};
inline constexpr int kMinCyclesForPatterns = 3;
// Empty below three cycles with signs.
std::vector<SignPattern> SignPatterns(const std::vector<SignCycle>& cycles, const SymptomNames& names);
std::string PatternText(const SignPattern& p);  // UTF-8

}  // namespace velmora

namespace velmora {
class Storage;
// The counted cycles' signs and the symptom names from the storage; false (error set)
// when the signs cannot be read.
bool LoadSignCycles(Storage& storage, const std::vector<CountedCycle>& cycles, std::vector<SignCycle>& out,
                    SymptomNames& names, std::string* error = nullptr);
}  // namespace velmora
