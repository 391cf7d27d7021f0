/*
 * Composes the spoken text for one grid day: weekday, day, month name and year, then comma-joined
 * items in the order the cell is read. Each item is added only when its display switch is on.
 */
#include "core/calendar/SpokenDay.h"

#include <algorithm>

namespace velmora {

namespace {
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
}  // namespace

// Out-of-range weekdays are clamped, so 0 reads as Sunday and 9 as Saturday instead of indexing
// outside the table.
const char* WeekdayName(int weekday) { return kWeekdays[std::clamp(weekday, 1, 7) - 1]; }

std::string SpokenDayName(const Date& date, const DayMarks& day, bool isToday, bool paused, const DisplaySwitches& sw) {
    std::string s = std::string(WeekdayName(Weekday(date))) + " " + std::to_string(date.day) + " " +
                    kMonths[std::clamp(date.month, 1, 12) - 1] + " " + std::to_string(date.year);
    auto add = [&s](const char* what) { s += std::string(", ") + what; };
    if (isToday) add("today");
    if (sw.menses) {
        if (day.kind == kFirstDay)
            add("first day of menstruation");
        else if (day.kind == kMiddleDay)
            add("day of menstruation");
        else if (day.kind == kLastDay)
            add("last day of menstruation");
    }
    // Expected menstruation is only said on days with no real mark, so a marked day is never also
    // called expected.
    if (sw.prognos && day.future && day.kind == kNoMark) add("expected menstruation");
    if (sw.ovulation && day.fertile) add("fertile");
    if (sw.ovulation && day.ovulation) add("probable ovulation");
    if (sw.life && !TrimSpaces(day.intercourse).empty()) add("intercourse");
    if (paused) add("pause");
    return s;
}

}  // namespace velmora
