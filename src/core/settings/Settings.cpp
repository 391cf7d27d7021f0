/*
 * Loads the [Main] options of Calendar.ini into Settings, with a default for each missing or
 * unreadable value, and writes back the display switches and the cycle count. Start and Sound are
 * read but never written by SaveOnExit.
 */
#include "core/settings/Settings.h"

#include <string>

#include "core/settings/IniFile.h"

namespace velmora {
namespace {

// The whole text must be an integer: "12" gives 12, while "12a", "" or an out-of-range number
// gives def.
int IniInt(const std::string& text, int def) {
    try {
        std::size_t used = 0;
        int v = std::stoi(text, &used);
        return used == text.size() ? v : def;
    } catch (...) {
        return def;
    }
}

}  // namespace

Settings Settings::Load(const std::filesystem::path& ini) {
    Settings s;
    s.switches.life = IniBool(ReadIni(ini, "Main", "Life", "True"), true);
    s.switches.menses = IniBool(ReadIni(ini, "Main", "Menses", "True"), true);
    s.switches.prognos = IniBool(ReadIni(ini, "Main", "Prognosis", "True"), true);
    s.switches.ovulation = IniBool(ReadIni(ini, "Main", "Ovulation", "True"), true);
    // Any non-zero integer is stored as 1, so "5" gives 1.
    s.start = IniInt(ReadIni(ini, "Main", "Start", "0"), 0) != 0 ? 1 : 0;
    // A hand-edited count outside the chooser's list falls back to the default.
    int cycles = IniInt(ReadIni(ini, "Main", "Calcp", "12"), 12);
    // For example, Calcp=30 gives 12, while Calcp=2 stays 2.
    s.cycles = cycles >= 2 && cycles <= 24 ? cycles : 12;
    s.sound = IniInt(ReadIni(ini, "Main", "Sound", "1"), 1) != 0 ? 1 : 0;
    return s;
}

bool Settings::SaveOnExit(const std::filesystem::path& ini) const {
    auto b = [](bool v) { return v ? "True" : "False"; };
    // Each write is tried even after an earlier one failed; ok is true only when all five succeed.
    bool ok = WriteIni(ini, "Main", "Life", b(switches.life));
    ok = WriteIni(ini, "Main", "Menses", b(switches.menses)) && ok;
    ok = WriteIni(ini, "Main", "Prognosis", b(switches.prognos)) && ok;
    ok = WriteIni(ini, "Main", "Ovulation", b(switches.ovulation)) && ok;
    ok = WriteIni(ini, "Main", "Calcp", std::to_string(cycles)) && ok;
    return ok;
}

}  // namespace velmora
