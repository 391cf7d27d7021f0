/*
 * Converts a day's body signs between enum values and the words the command line and export use,
 * parses and prints typed temperatures and times of day, checks a DaySigns before it is stored,
 * and sorts the mucus feel and sight into one of five categories. The word tables are indexed by
 * enum value, so a word's position is its value. The parsers return hundredths of °C and minutes
 * after midnight, the units DaySigns holds, and leave range checks to ValidateDaySigns.
 */
#include "core/signs/BodySigns.h"

#include <array>
#include <cmath>

#include "core/events/Alarm.h"

namespace velmora {
namespace {

// Position k of each table names enum value k. Slot 0 is Unset and is never matched when a word is
// read back, because EnumOf starts its search at 1.
constexpr std::array<const char*, 5> kFlowWords = {"", "spotting", "light", "medium", "heavy"};
constexpr std::array<const char*, 5> kPainWords = {"", "none", "mild", "moderate", "severe"};
constexpr std::array<const char*, 5> kFeelWords = {"", "dry", "nothing", "moist", "wet"};
constexpr std::array<const char*, 4> kSeenWords = {"", "nothing", "creamy", "stretchy"};
constexpr std::array<const char*, 3> kTestWords = {"", "neg", "pos"};
// The site and mood tables have no Unset slot: position i names bit 1 << i of painSites or moods,
// so cramps is bit 1 and other is bit 16.
constexpr std::array<const char*, kPainSiteCount> kSiteWords = {"cramps", "headache", "back", "breasts", "other"};
constexpr std::array<const char*, kMoodCount> kMoodWords = {"calm",    "happy",     "energetic", "sad",
                                                            "anxious", "irritable", "tired"};

template <std::size_t N>
std::optional<int> IndexOf(const std::array<const char*, N>& words, std::string_view w, std::size_t from) {
    // Linear search starting at index from; the first match wins, and nullopt comes back when no
    // entry from there on equals w.
    for (std::size_t i = from; i < N; ++i)
        if (w == words[i]) return static_cast<int>(i);
    return std::nullopt;
}

template <class E, std::size_t N>
std::optional<E> EnumOf(const std::array<const char*, N>& words, std::string_view w) {
    const auto i = IndexOf(words, w, 1);
    return i ? std::optional<E>(static_cast<E>(*i)) : std::nullopt;
}

template <class E, std::size_t N>
const char* WordOf(const std::array<const char*, N>& words, E e) {
    const auto i = static_cast<std::size_t>(e);
    // Any value at or past N yields the empty word instead of indexing past the table.
    return i < N ? words[i] : "";
}

bool AllDigits(std::string_view s) {
    // An empty part is no number, so ParseTemperature rejects ".5", whose whole part is empty.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<int> MucusCategoryOf(MucusFeel feel, MucusSeen seen) {
    if (feel == MucusFeel::Unset && seen == MucusSeen::Unset) return std::nullopt;
    // Stretchy or wet decides category 4 before anything else, so dry feel with stretchy mucus
    // seen is 4, not 0; creamy then gives 3 whatever was felt.
    if (seen == MucusSeen::Stretchy || feel == MucusFeel::Wet) return 4;
    if (seen == MucusSeen::Creamy) return 3;
    // Only Nothing or Unset sight reaches here: moist gives 2 and dry 0, while Nothing or Unset
    // feel fall to 1, so feel Unset with seen Nothing is 1.
    switch (feel) {
        case MucusFeel::Moist:
            return 2;
        case MucusFeel::Dry:
            return 0;
        default:
            return 1;  // nothing felt (or not noted) and nothing seen
    }
}

const char* MucusCategoryLabel(int category) {
    static constexpr std::array<const char*, 5> kLabels = {"d", "\xE2\x88\x85", "f", "S", "S+"};
    // A category outside 0..4 gives an empty label instead of an index past the table.
    return category >= 0 && category < 5 ? kLabels[static_cast<std::size_t>(category)] : "";
}

// Checks run in this order and the first failure is returned, so a record with both a bad
// temperature and a bad enum reports only the temperature.
std::string ValidateDaySigns(const DaySigns& s) {
    // The bounds are inclusive: 3400 and 4300 pass, 4301 fails.
    if (s.tempCentiC && (*s.tempCentiC < kMinTempCentiC || *s.tempCentiC > kMaxTempCentiC))
        return "a basal temperature of " + FormatTemperature(*s.tempCentiC) +
               " \xC2\xB0"
               "C is not possible: it must lie between 34 and 43 \xC2\xB0"
               "C";
    // Minutes must lie in 0..1439; 1440 is rejected.
    if (s.tempMinutes && (*s.tempMinutes < 0 || *s.tempMinutes >= 24 * 60))
        return "the time the temperature was measured is not a time of day";
    if (!s.tempCentiC && s.tempMinutes) return "a time of measuring needs a temperature";
    if (!s.tempCentiC && s.tempDisturbed) return "only a temperature can be marked as disturbed";
    // Each limit is the enum's highest member: Heavy, Severe and Wet are 4, Stretchy is 3,
    // Positive is 2. DecodeSignsRecord casts raw bytes to these enums, so larger values can reach
    // this check.
    if (static_cast<int>(s.flow) > 4 || static_cast<int>(s.pain) > 4 || static_cast<int>(s.feel) > 4 ||
        static_cast<int>(s.seen) > 3 || static_cast<int>(s.lh) > 2 || static_cast<int>(s.pregnancy) > 2)
        return "a value is outside its list";
    // Only the low 5 site bits and the low 7 mood bits may be set, so painSites 32 or moods 128
    // fails.
    if (s.painSites >= (1u << kPainSiteCount) || s.moods >= (1u << kMoodCount)) return "a value is outside its list";
    // Sites need a real pain: painSites 1 (cramps) with pain None fails, and with Mild it passes.
    if (s.painSites != 0 && (s.pain == Pain::Unset || s.pain == Pain::None))
        return "where it hurts needs a pain of mild, moderate or severe";
    return {};
}

const char* FlowWord(Flow f) { return WordOf(kFlowWords, f); }
const char* PainWord(Pain p) { return WordOf(kPainWords, p); }
const char* FeelWord(MucusFeel f) { return WordOf(kFeelWords, f); }
const char* SeenWord(MucusSeen s) { return WordOf(kSeenWords, s); }
const char* TestWord(TestResult t) { return WordOf(kTestWords, t); }
const char* PainSiteWord(int i) { return i >= 0 && i < kPainSiteCount ? kSiteWords[static_cast<std::size_t>(i)] : ""; }
const char* MoodWord(int i) { return i >= 0 && i < kMoodCount ? kMoodWords[static_cast<std::size_t>(i)] : ""; }
std::optional<Flow> FlowFromWord(std::string_view w) { return EnumOf<Flow>(kFlowWords, w); }
std::optional<Pain> PainFromWord(std::string_view w) { return EnumOf<Pain>(kPainWords, w); }
std::optional<MucusFeel> FeelFromWord(std::string_view w) { return EnumOf<MucusFeel>(kFeelWords, w); }
std::optional<MucusSeen> SeenFromWord(std::string_view w) { return EnumOf<MucusSeen>(kSeenWords, w); }
// Accepts the long forms positive and negative as well as the table's pos and neg; TestWord always
// prints the short form.
std::optional<TestResult> TestFromWord(std::string_view w) {
    if (w == "positive") return TestResult::Positive;
    if (w == "negative") return TestResult::Negative;
    return EnumOf<TestResult>(kTestWords, w);
}
// The search starts at 0 because every position is a real site; the result is a bit index, not a
// mask.
std::optional<int> PainSiteFromWord(std::string_view w) { return IndexOf(kSiteWords, w, 0); }
std::optional<int> MoodFromWord(std::string_view w) { return IndexOf(kMoodWords, w, 0); }

// Only spaces, not tabs, are trimmed at both ends. "36,55" and "3655" give 3655, "365" and "36.5"
// give 3650, and "36" gives 3600. With fahrenheit, "9779" is 97.79 °F, and (9779 - 3200) * 5 / 9 =
// 3655.
std::optional<int> ParseTemperature(std::string_view text, bool fahrenheit) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string_view whole = text, fraction;
    if (const auto sep = text.find_first_of(".,"); sep != std::string_view::npos) {
        whole = text.substr(0, sep);
        fraction = text.substr(sep + 1);
        // A separator needs digits before it and at most two after: "36." passes with no decimals,
        // while "36.555" and ".5" fail.
        if (!AllDigits(whole) || (!fraction.empty() && !AllDigits(fraction)) || fraction.size() > 2)
            return std::nullopt;
    } else {
        if (!AllDigits(text)) return std::nullopt;
        // Typed without a separator, the last digits are the decimals: "3655" is 36.55,
        // "365" is 36.5; in °F a three-digit 100..109 is whole degrees.
        const bool wholeDegreesF = fahrenheit && text.size() == 3 && text[0] == '1';
        // Two digits or fewer are whole degrees. In °F, "101" stays 101 degrees, which is 10100
        // hundredths and 3833 after conversion.
        if (text.size() >= 3 && !wholeDegreesF) {
            const std::size_t decimals = text.size() == 3 ? 1 : 2;
            whole = text.substr(0, text.size() - decimals);
            fraction = text.substr(text.size() - decimals);
        }
    }
    // More than three whole digits, as in "123456" or "1000.5", is refused before the sum is
    // built.
    if (whole.size() > 3) return std::nullopt;
    int hundredths = 0;
    for (char c : whole) hundredths = hundredths * 10 + (c - '0');
    hundredths *= 100;
    // One decimal counts as tenths: fraction "5" adds 50, while "55" adds 55.
    if (!fraction.empty()) hundredths += (fraction[0] - '0') * 10 + (fraction.size() > 1 ? fraction[1] - '0' : 0);
    if (!fahrenheit) return hundredths;
    // The result is rounded to the nearest hundredth of °C, with halves going away from zero.
    return static_cast<int>(std::lround((hundredths - 3200) * 5.0 / 9.0));
}

std::string FormatTemperature(int centiC, bool fahrenheit) {
    // In °F the value is converted and rounded first, so 3655 becomes 9779 and prints as 97.79.
    const int value = fahrenheit ? static_cast<int>(std::lround(centiC * 9.0 / 5.0 + 3200)) : centiC;
    // Sign and magnitude are split so that -50 prints as -0.50 instead of with negative digits.
    const int a = value < 0 ? -value : value;
    std::string out = (value < 0 ? "-" : "") + std::to_string(a / 100) + ".";
    // There are always two decimals, so 3650 prints as 36.50.
    out += static_cast<char>('0' + (a % 100) / 10);
    out += static_cast<char>('0' + a % 10);
    return out;
}

std::optional<int> ParseMeasureTime(std::string_view text) {
    const std::optional<int> seconds = ParseTimeOfDay(text);
    // ParseTimeOfDay's result is taken as seconds after midnight; integer division drops any
    // leftover seconds.
    return seconds ? std::optional<int>(*seconds / 60) : std::nullopt;
}

std::string FormatTimeOfDay(int minutes) {
    // 390 gives h 6 and m 30, printed zero-padded as 06:30. Two hour digits cover the 0..1439
    // range that ValidateDaySigns allows.
    const int h = minutes / 60, m = minutes % 60;
    std::string out;
    out += static_cast<char>('0' + h / 10);
    out += static_cast<char>('0' + h % 10);
    out += ':';
    out += static_cast<char>('0' + m / 10);
    out += static_cast<char>('0' + m % 10);
    return out;
}

}  // namespace velmora
