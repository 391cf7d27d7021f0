#pragma once
// The late-period alert and the notice before the next period: their settings in
// Calendar.ini, section [Insight], and what, if anything, to tell today.
#include <filesystem>
#include <optional>
#include <string>

#include "core/calendar/CurrentCycle.h"

namespace velmora {

struct AlertSettings {
    bool late = true;             // "LateAlert"
    int lateDays = 2;             // "LateDays": tell from this many days late on
    bool near = false;            // "NearAlert"
    int nearDays = 2;             // "NearDays": tell this many days before the expected first day
    std::optional<Date> shownOn;  // "AlertShown": the day an alert was last shown (sealed in a vault)

    static AlertSettings Load(const std::filesystem::path& iniFile);
    // Writes the four switches; false when the file could not be written.
    bool Save(const std::filesystem::path& iniFile) const;
    // Remembers the day an alert was shown; false when the file could not be written.
    static bool SaveShownOn(const std::filesystem::path& iniFile, const Date& day);
};

// "Your period is 3 days late" or "Period expected in 2 days"; none when nothing is due,
// the alert is off, a pause holds the forecast, or one was shown today already.
std::optional<std::string> CycleAlertText(const CurrentCycle& cycle, const AlertSettings& settings, const Date& today);

}  // namespace velmora
