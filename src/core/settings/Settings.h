#pragma once
// The options kept in Calendar.ini, section [Main].
#include <filesystem>

#include "core/settings/DisplaySwitches.h"

namespace velmora {

struct Settings {
    DisplaySwitches switches;
    int start = 0;    // start with the desktop session: 1 on, 0 off
    int cycles = 12;  // cycles the statistics use (2..24)
    int sound = 1;    // the reminder plays its sound

    static Settings Load(const std::filesystem::path& iniFile);
    // Writes the keys written when the main window unloads; false when it failed.
    bool SaveOnExit(const std::filesystem::path& iniFile) const;
};

inline const char* kSettingsFile = "Calendar.ini";

}  // namespace velmora
