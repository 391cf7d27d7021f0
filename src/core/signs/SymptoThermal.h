#pragma once
// The sympto-thermal reading of one cycle: the temperature shift with its cover line,
// the mucus peak, and the day whose evening starts the infertile phase after ovulation.
// Pure functions over the cycle's days; docs/sympto-thermal.md states the rules.
#include <optional>
#include <string_view>
#include <vector>

#include "core/storage/DayNumber.h"

namespace velmora {

// Mucus categories, higher is more fertile.
enum MucusCategory : int { kMucusDry = 0, kMucusNothing = 1, kMucusMoist = 2, kMucusS = 3, kMucusSPlus = 4 };
// The least quality that can make a peak: a cycle of dry and "nothing" days has none.
inline constexpr int kLeastPeakMucus = kMucusMoist;

// One day of a cycle as the reading sees it. Days may be absent from the list.
struct ReadingDay {
    DayNumber day = 0;
    std::optional<int> tempCentiC;  // waking temperature in hundredths of a degree Celsius
    bool disturbed = false;         // the temperature is marked disturbed
    std::optional<int> mucus;       // a MucusCategory
    bool paused = false;            // inside a pause: read as if nothing was recorded
};

enum class ShiftRule { Regular, Exception1, Exception2 };
enum class ReadingStatus { Confirmed, NoShiftSeen, NotEnoughMeasurements, WaitingForMucus };

struct TemperatureShift {
    int coverLine = 0;                  // hundredths of a degree: the highest of the six low values
    std::vector<DayNumber> lowDays;     // the six low values, in day order
    std::vector<DayNumber> higherDays;  // the counted higher values: three, or four by exception 1
    std::optional<DayNumber> leftOut;   // the value on or under the cover line by exception 2
    ShiftRule rule = ShiftRule::Regular;
    DayNumber firstHigher() const { return higherDays.front(); }
    DayNumber confirmed() const { return higherDays.back(); }
};

struct MucusPeak {
    DayNumber day = 0;  // the last day of the cycle's best quality
    int quality = 0;
    std::optional<DayNumber> confirmed;  // the third day after it, once observed
};

struct Reading {
    std::optional<TemperatureShift> shift;  // only a confirmed shift
    std::optional<MucusPeak> peak;
    std::optional<DayNumber> infertileFrom;  // from the evening of this day
    ReadingStatus status = ReadingStatus::NotEnoughMeasurements;
};

// Measurements needed before a first higher value can be seen: six low ones and itself.
inline constexpr int kMeasurementsForShift = 7;

// The first confirmed temperature shift of days (any order; only undisturbed temperatures count).
std::optional<TemperatureShift> FindTemperatureShift(const std::vector<ReadingDay>& days);
// The cycle's mucus peak; none without a day of at least kLeastPeakMucus.
std::optional<MucusPeak> FindMucusPeak(const std::vector<ReadingDay>& days);
// Both, the double check and the status.
Reading ReadCycle(const std::vector<ReadingDay>& days);

// "regular", "exception1", "exception2"
std::string_view ShiftRuleWord(ShiftRule rule);
// "confirmed", "no shift seen", "not enough measurements", "waiting for mucus"
std::string_view ReadingStatusText(ReadingStatus status);

}  // namespace velmora
