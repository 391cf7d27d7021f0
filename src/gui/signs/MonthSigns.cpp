/*
 * Loads a month of body signs into the shared state for the calendar grid and formats one day's
 * signs as a tool tip; the tip reads the slots LoadMonthSigns filled, so it always shows the last
 * loaded month.
 */
#include "gui/signs/MonthSigns.h"

#include <map>

#include "core/settings/IniFile.h"
#include "core/signs/SignsFile.h"
#include "core/signs/SignsText.h"

namespace velmora::gui {

void LoadMonthSigns(AppState& state, int month, int year) {
    // Cleared first, so a failed read leaves every day without signs rather than the previous
    // month's.
    state.monthSigns.fill(DaySigns{});
    std::map<DayNumber, DaySigns> days;
    SignsFile file(state.storage);
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    if (!file.ReadRange(first, first + DaysInMonth(month, year) - 1, days) || !file.ReadNames(state.symptomNames))
        return;
    // Slot 1 is the month's first day; e.g. the 15th lies 14 days after first and lands in slot
    // 15.
    for (const auto& [day, signs] : days) state.monthSigns[static_cast<std::size_t>(day - first) + 1] = signs;
}

QString DaySignsTip(const AppState& state, int day) {
    if (day < 1 || day > 31) return {};
    const bool fahrenheit = ReadIni(state.settingsFile(), "Signs", "Fahrenheit", "0") == "1";
    return QString::fromStdString(
        SignsSummary(state.monthSigns[static_cast<std::size_t>(day)], state.symptomNames, fahrenheit));
}

}  // namespace velmora::gui
