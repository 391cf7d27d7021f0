#pragma once
// Moving through the calendar: month choice, previous/next month, the keys.
#include <optional>
#include <string_view>

#include "core/storage/DayNumber.h"

namespace velmora {

// A year typed into the year box: a whole number 1..9999 (spaces around allowed);
// nullopt for anything else, which leaves the shown year as it was.
std::optional<int> ParseYearText(std::string_view text);

struct MonthChoice {
    int month;
    int year;
    int day;        // the selected day, clamped into the month
    Date selected;
};
// The month combo's choice: list index 0..11 (January first), the year box's text.
MonthChoice ChooseMonth(int monthIndex, std::string_view yearText, int shownYear, int selectedDay);

struct YearMonth {
    int year;
    int month;
    bool operator==(const YearMonth&) const = default;
};
YearMonth NextMonth(int year, int month);
YearMonth PreviousMonth(int year, int month);

enum class CalendarKey { Right, Left, Up, Down, Home, End, PageUp, PageDown, Escape, Other };
// The new selected date for the keys that move the selection, else nullopt.
std::optional<Date> KeyTarget(CalendarKey key, const Date& selected, int shownMonth, int shownYear);

}  // namespace velmora
