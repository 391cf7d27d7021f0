/*
 * Reads and writes the alert settings of the [Insight] section and picks today's alert text. The
 * four switches go through the plain INI calls, the day of the last alert through PrivateSettings;
 * CycleAlertText combines both with a CurrentCycle.
 */
#include "core/calendar/CycleAlerts.h"

#include <algorithm>

#include "core/settings/IniFile.h"
#include "core/settings/PrivateSettings.h"

namespace velmora {

namespace {
constexpr std::string_view kSection = "Insight";

int DaysSetting(const std::string& text, int def) {
    try {
        std::size_t used = 0;
        // std::stoi throws on text without a number or beyond int, caught below; "3x" stops after
        // 1 of 2 characters, so it also gives def.
        const int v = std::stoi(text, &used);
        // A hand-edited value outside what the settings offer falls back to the default.
        return used == text.size() && v >= 1 && v <= 14 ? v : def;
    } catch (...) {
        return def;
    }
}

std::string Days(int n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }
}  // namespace

AlertSettings AlertSettings::Load(const std::filesystem::path& ini) {
    AlertSettings s;
    s.late = IniBool(ReadIni(ini, kSection, "LateAlert", "True"), true);
    s.lateDays = DaysSetting(ReadIni(ini, kSection, "LateDays", "2"), 2);
    s.near = IniBool(ReadIni(ini, kSection, "NearAlert", "False"), false);
    s.nearDays = DaysSetting(ReadIni(ini, kSection, "NearDays", "2"), 2);
    // The day of the last alert tells about the cycle: in a vault it is sealed.
    std::string text, error;
    Date shown;
    // If the private settings cannot be read or hold no valid date, shownOn stays empty and an
    // alert may show again today.
    if (PrivateSettings(ini).Read(text, error) && ParseIsoDate(IniValueOf(text, kSection, "AlertShown", ""), shown))
        s.shownOn = shown;
    return s;
}

bool AlertSettings::Save(const std::filesystem::path& ini) const {
    auto b = [](bool v) { return v ? "True" : "False"; };
    bool ok = WriteIni(ini, kSection, "LateAlert", b(late));
    // ok goes last in each && so every write is tried even after one fails.
    ok = WriteIni(ini, kSection, "LateDays", std::to_string(lateDays)) && ok;
    ok = WriteIni(ini, kSection, "NearAlert", b(near)) && ok;
    ok = WriteIni(ini, kSection, "NearDays", std::to_string(nearDays)) && ok;
    return ok;
}

bool AlertSettings::SaveShownOn(const std::filesystem::path& ini, const Date& day) {
    return PrivateSettings(ini)
        .Update([&](const std::string& text) { return IniWithValue(text, kSection, "AlertShown", FormatIsoDate(day)); })
        .empty();
}

std::optional<std::string> CycleAlertText(const CurrentCycle& cycle, const AlertSettings& s, const Date& today) {
    if (cycle.pauseOpen || !cycle.nextStart) return std::nullopt;
    if (s.shownOn && *s.shownOn == today) return std::nullopt;
    // The late alert wins over the near one; lateDays is 0 up to nextStart, so it can only fire
    // after the expected day.
    if (s.late && cycle.lateDays >= s.lateDays) return "Your period is " + Days(cycle.lateDays) + " late";
    const int until = *cycle.nextStart - DateToDayNumber(today);
    // nextStart 130, today 128 and nearDays 2 give "Period expected in 2 days"; on the expected
    // day until is 0 and nothing is said.
    if (s.near && until >= 1 && until <= s.nearDays) return "Period expected in " + Days(until);
    return std::nullopt;
}

}  // namespace velmora
