#pragma once
// What the user noted about her body on one day: flow, pain, mood, her own symptoms, the
// basal temperature, the cervical mucus and the LH and pregnancy tests. Every field is
// optional; an unset enum is 0, so a zeroed record is an empty day.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class Flow : std::uint8_t { Unset = 0, Spotting, Light, Medium, Heavy };
enum class Pain : std::uint8_t { Unset = 0, None, Mild, Moderate, Severe };
enum class MucusFeel : std::uint8_t { Unset = 0, Dry, Nothing, Moist, Wet };
enum class MucusSeen : std::uint8_t { Unset = 0, Nothing, Creamy, Stretchy };
enum class TestResult : std::uint8_t { Unset = 0, Negative, Positive };

// Bits of DaySigns::painSites, in this order.
enum PainSite : std::uint8_t { kCramps = 1, kHeadache = 2, kBackPain = 4, kBreasts = 8, kOtherPain = 16 };
inline constexpr int kPainSiteCount = 5;
// Bits of DaySigns::moods, in this order.
enum Mood : std::uint8_t {
    kCalm = 1,
    kHappy = 2,
    kEnergetic = 4,
    kSad = 8,
    kAnxious = 16,
    kIrritable = 32,
    kTired = 64
};
inline constexpr int kMoodCount = 7;
// The user's own symptoms: bit k of DaySigns::symptoms is the name in slot k.
inline constexpr int kSymptomSlots = 32;

// Basal temperatures outside this range (hundredths of °C) are no measurement.
inline constexpr int kMinTempCentiC = 3400;
inline constexpr int kMaxTempCentiC = 4300;

struct DaySigns {
    std::optional<int> tempCentiC;   // 3655 = 36.55 °C
    std::optional<int> tempMinutes;  // when it was measured, minutes after midnight
    bool tempDisturbed = false;      // illness, alcohol, a short night, measured late
    MucusFeel feel = MucusFeel::Unset;
    MucusSeen seen = MucusSeen::Unset;
    Flow flow = Flow::Unset;
    Pain pain = Pain::Unset;
    std::uint8_t painSites = 0;  // PainSite bits
    std::uint8_t moods = 0;      // Mood bits
    std::uint32_t symptoms = 0;  // symptom slot bits
    TestResult lh = TestResult::Unset;
    TestResult pregnancy = TestResult::Unset;

    bool empty() const { return *this == DaySigns{}; }
    bool operator==(const DaySigns&) const = default;
};

// The five mucus categories ordered by fertility quality: 0 "d" (felt dry, nothing seen),
// 1 "∅" (nothing felt, nothing seen), 2 "f" (moist, nothing seen), 3 "S" (creamy or
// sticky seen, not wet), 4 "S+" (clear and stretchy seen, or felt wet); nullopt when
// nothing was recorded.
std::optional<int> MucusCategoryOf(MucusFeel feel, MucusSeen seen);
// "d", "∅", "f", "S", "S+" (UTF-8) for a category 0..4.
const char* MucusCategoryLabel(int category);

// Empty when the day may be stored, else the reason in one sentence: a temperature
// outside 34–43 °C, a time that is not a time, a time or "disturbed" without a
// temperature, an enum or bit out of its range.
std::string ValidateDaySigns(const DaySigns& signs);

// The words the command line and the export use ("spotting", "cramps", "creamy", ...),
// and back; nullopt for a word that is none of them.
const char* FlowWord(Flow f);
const char* PainWord(Pain p);
const char* FeelWord(MucusFeel f);
const char* SeenWord(MucusSeen s);
const char* TestWord(TestResult t);
const char* PainSiteWord(int index);  // 0..4
const char* MoodWord(int index);      // 0..6
std::optional<Flow> FlowFromWord(std::string_view w);
std::optional<Pain> PainFromWord(std::string_view w);
std::optional<MucusFeel> FeelFromWord(std::string_view w);
std::optional<MucusSeen> SeenFromWord(std::string_view w);
std::optional<TestResult> TestFromWord(std::string_view w);
std::optional<int> PainSiteFromWord(std::string_view w);
std::optional<int> MoodFromWord(std::string_view w);

// A temperature as typed: "36.55", "36,55", "3655" (two decimals implied), "36.5", "36";
// with fahrenheit, the same forms in °F ("97.79", "9779"). Hundredths of °C, rounded;
// nullopt when the text is no number. The range is checked by ValidateDaySigns.
std::optional<int> ParseTemperature(std::string_view text, bool fahrenheit = false);
// "36.55" (°C) or "97.79" (°F, rounded to hundredths).
std::string FormatTemperature(int centiC, bool fahrenheit = false);
// "6:30" or "06:30" -> 390 minutes; nullopt when it is not a time of day.
std::optional<int> ParseMeasureTime(std::string_view text);
// 390 -> "06:30".
std::string FormatTimeOfDay(int minutes);

}  // namespace velmora
