// The sympto-thermal reading on worked cycles: cover line, shift, its confirmation and
// rule, the mucus peak, the double check and the status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/signs/SymptoThermal.h"

namespace {

using namespace velmora;

// Feeds hand-written cycles straight to ReadCycle and FindTemperatureShift, with no files or
// command line involved. Cycle turns two space-separated strings, one word per cycle day, into
// ReadingDay entries dated from kStart. WorkedCycles then checks, for each case, the status, cover
// line, shift and confirmation days, rule, left-out day, mucus peak, its confirmation and the
// first infertile day, all given as cycle days. The last test checks which six days become the low
// values when disturbed and missing days lie among them.
constexpr DayNumber kStart = 24600;  // cycle day 1; day k is kStart + k - 1

// Temperatures by cycle day from day 1: "3645" a value, "3700d" disturbed, "-" none.
// Mucus the same way: d, o (nothing felt or seen), f, S, S+, or "-".
std::vector<ReadingDay> Cycle(const std::string& temps, const std::string& mucus, int pausedThrough = 0) {
    std::vector<ReadingDay> days;
    // Appends blank days, dated in order, until the list holds k days, then returns day k counted
    // from 1. A "-" word still creates its day.
    auto at = [&days](int k) -> ReadingDay& {
        while (static_cast<int>(days.size()) < k)
            days.push_back(ReadingDay{kStart + static_cast<DayNumber>(days.size()), {}, false, {}, false});
        return days[static_cast<std::size_t>(k - 1)];
    };
    std::istringstream t(temps);
    std::string w;
    for (int k = 1; t >> w; ++k) {
        ReadingDay& d = at(k);
        if (w == "-") continue;
        d.disturbed = w.back() == 'd';
        // std::stoi stops at the first non-digit, so "3700d" gives 3700, with the flag set just
        // above.
        d.tempCentiC = std::stoi(w);
    }
    std::istringstream m(mucus);
    // Any other word, such as "-", leaves the mucus unset.
    for (int k = 1; m >> w; ++k) {
        ReadingDay& d = at(k);
        if (w == "d")
            d.mucus = kMucusDry;
        else if (w == "o")
            d.mucus = kMucusNothing;
        else if (w == "f")
            d.mucus = kMucusMoist;
        else if (w == "S")
            d.mucus = kMucusS;
        else if (w == "S+")
            d.mucus = kMucusSPlus;
    }
    // Pausing beyond the given words creates blank days, which the erase below drops again.
    for (int k = 1; k <= pausedThrough; ++k) at(k).paused = true;
    // Days with nothing recorded are simply absent, as in the side file.
    std::erase_if(days, [](const ReadingDay& d) { return !d.tempCentiC && !d.mucus; });
    return days;
}

// Twelve low values; the six before day 13 top out at 36.50 on day 9.
const std::string kLow = "3640 3645 3635 3640 3650 3645 3640 3645 3650 3640 3645 3635 ";
// Mucus rising to S+ on days 10-11, drying from day 12: the peak is day 11.
const std::string kEarlyPeak = "- - - - - d d f S S+ S+ f d d d d d d d d";
// S+ through day 15: the peak comes after the shift.
const std::string kLatePeak = "- - - - - d d f f S S S+ S+ S+ S+ f d d d d";

// One expected reading, with every day as a cycle day and 0 for none.
struct Worked {
    const char* name;
    std::string temps, mucus;
    int pausedThrough;
    int cover;             // 0: none
    int shift, confirmed;  // cycle days; 0: none
    ShiftRule rule;
    // Left-out day under exception 2, mucus peak, its confirming day and the first infertile day.
    int leftOut, peak, peakConfirmed, infertile;
    ReadingStatus status;
};

// As the cases show, the cover line is the highest of the six low values, and a higher value must
// lie strictly above it. The third higher value must be at least 0.20 above. Under exception 1 a
// fourth value above the line confirms when the third falls short; under exception 2 one value at
// or under the line is left out.
TEST(SymptoThermalReading, WorkedCycles) {
    using R = ShiftRule;
    using S = ReadingStatus;
    // First case: days 13 to 15 read 36.60, 36.65 and 36.70, and the third, exactly 0.20 over
    // 36.50, confirms on day 15. The peak of day 11 is confirmed on day 14, so infertility starts
    // on day 15, the later day.
    const Worked cases[] = {
        {"clear shift, third exactly 0.2 above; the shift after the peak decides",
         kLow + "3660 3665 3670 3670 3665 3675 3670", kEarlyPeak, 0, 3650, 13, 15, R::Regular, 0, 11, 14, 15,
         S::Confirmed},
        {"a value equal to the cover line is not higher", kLow + "3650 3660 3665 3675 3670", kEarlyPeak, 0, 3650, 14,
         16, R::Regular, 0, 11, 14, 16, S::Confirmed},
        {"exception 1: the fourth confirms", kLow + "3660 3665 3665 3655 3670 3670", kEarlyPeak, 0, 3650, 13, 16,
         R::Exception1, 0, 11, 14, 16, S::Confirmed},
        {"exception 1 failing on the fourth: no shift", kLow + "3660 3665 3665 3650 3645 3640 3640", kEarlyPeak, 0, 0,
         0, 0, R::Regular, 0, 11, 14, 0, S::NoShiftSeen},
        {"exception 2: the second falls on the line", kLow + "3660 3650 3665 3680 3675", kEarlyPeak, 0, 3650, 13, 16,
         R::Exception2, 14, 11, 14, 16, S::Confirmed},
        {"exception 2: the third falls under the line", kLow + "3660 3665 3645 3670 3675", kEarlyPeak, 0, 3650, 13, 16,
         R::Exception2, 15, 11, 14, 16, S::Confirmed},
        {"never both exceptions", kLow + "3660 3650 3665 3660 3655 3650 3640 3645", kEarlyPeak, 0, 0, 0, 0, R::Regular,
         0, 11, 14, 0, S::NoShiftSeen},
        {"a failed start is passed over for a later one", kLow + "3660 3640 3645 3635 3665 3670 3680", kEarlyPeak, 0,
         3660, 17, 19, R::Regular, 0, 11, 14, 19, S::Confirmed},
        {"a disturbed value inside the six low ones",
         "3640 3645 3635 3640 3650 3645 3640 3645 3650 3700d 3645 3635 3660 3665 3675", kEarlyPeak, 0, 3650, 13, 15,
         R::Regular, 0, 11, 14, 15, S::Confirmed},
        {"a disturbed low value inside the three is not a fall", kLow + "3660 3600d 3665 3675", kEarlyPeak, 0, 3650, 13,
         16, R::Regular, 0, 11, 14, 16, S::Confirmed},
        {"missing days neither count nor break",
         "3640 3645 3635 3640 3650 3645 3640 - 3650 3640 3645 3635 3660 - 3665 3675", kEarlyPeak, 0, 3650, 13, 16,
         R::Regular, 0, 11, 14, 16, S::Confirmed},
        {"no shift: monophasic", kLow + "3645 3650 3640 3645 3650 3640 3645 3650", kEarlyPeak, 0, 0, 0, 0, R::Regular,
         0, 11, 14, 0, S::NoShiftSeen},
        {"too few undisturbed values", "3640 3645 3700d 3635 3640 3650 - - 3660", "", 0, 0, 0, 0, R::Regular, 0, 0, 0,
         0, S::NotEnoughMeasurements},
        {"the peak after the shift decides", kLow + "3660 3665 3675 3670 3670 3675 3670 3680", kLatePeak, 0, 3650, 13,
         15, R::Regular, 0, 15, 18, 18, S::Confirmed},
        {"peak not yet confirmed", kLow + "3660 3665 3675 3670", "- - - - - d d f f S S S+ S+ S+ S+ f", 0, 3650, 13, 15,
         R::Regular, 0, 15, 0, 0, S::WaitingForMucus},
        {"no mucus beyond dry and nothing: no peak", kLow + "3660 3665 3675", "- - - - - d d o o o d d d d d", 0, 3650,
         13, 15, R::Regular, 0, 0, 0, 0, S::WaitingForMucus},
        {"a pause through day 10 leaves its values out", kLow + "3660 3665 3675 3670 3670 3675 3670 3675", kEarlyPeak,
         10, 0, 0, 0, R::Regular, 0, 11, 14, 0, S::NoShiftSeen},
    };
    // Turns a cycle day into its DayNumber, with 0 meaning none.
    auto day = [](int k) { return k ? std::optional<DayNumber>(kStart + k - 1) : std::nullopt; };
    for (const Worked& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading r = ReadCycle(Cycle(c.temps, c.mucus, c.pausedThrough));
        // Compared as text so that a failure prints readable words.
        EXPECT_EQ(ReadingStatusText(r.status), ReadingStatusText(c.status));
        EXPECT_EQ(r.shift ? std::optional(r.shift->coverLine) : std::nullopt,
                  c.cover ? std::optional(c.cover) : std::nullopt);
        EXPECT_EQ(r.shift ? std::optional(r.shift->firstHigher()) : std::nullopt, day(c.shift));
        EXPECT_EQ(r.shift ? std::optional(r.shift->confirmed()) : std::nullopt, day(c.confirmed));
        if (r.shift) {
            EXPECT_EQ(ShiftRuleWord(r.shift->rule), ShiftRuleWord(c.rule));
            EXPECT_EQ(r.shift->leftOut, day(c.leftOut));
            EXPECT_EQ(r.shift->lowDays.size(), 6u);
            // Exception 1 takes a fourth higher day; exception 2 keeps three and names the
            // left-out day separately.
            EXPECT_EQ(r.shift->higherDays.size(), c.rule == R::Exception1 ? 4u : 3u);
        }
        EXPECT_EQ(r.peak ? std::optional(r.peak->day) : std::nullopt, day(c.peak));
        EXPECT_EQ(r.peak ? r.peak->confirmed : std::nullopt, day(c.peakConfirmed));
        EXPECT_EQ(r.infertileFrom, day(c.infertile));
    }
}

// The six low values are the six undisturbed ones right before the first higher value.
TEST(SymptoThermalReading, SixLowValuesSkipDisturbedAndMissingDays) {
    // Day 8 is missing and day 10 disturbed. Counting back from day 13, the six undisturbed values
    // are days 12, 11, 9, 7, 6 and 5, that is kStart plus 11, 10, 8, 6, 5 and 4.
    const auto s =
        FindTemperatureShift(Cycle("3640 3645 3635 3640 3650 3645 3640 - 3650 3700d 3645 3635 3660 3665 3675", ""));
    ASSERT_TRUE(s);
    const std::vector<DayNumber> low = {kStart + 4, kStart + 5, kStart + 6, kStart + 8, kStart + 10, kStart + 11};
    EXPECT_EQ(s->lowDays, low);
}

}  // namespace
