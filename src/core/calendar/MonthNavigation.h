#pragma once
// Moving through the calendar: month choice, previous/next month, the keys.
#include <optional>
#include <string_view>

#include "core/storage/DayNumber.h"

namespace velmora {

// The years the calendar shows: a move beyond them is refused.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;

// A year typed into the year box: a whole number 1..9999 (spaces around allowed);
// nullopt for anything else, which leaves the shown year as it was.
std::optional<int> ParseYearText(std::string_view text);

struct YearMonth {
    int year;
    int month;
    bool operator==(const YearMonth&) const = default;
};
// The month after or before; nullopt when it lies outside the years 1..9999.
std::optional<YearMonth> NextMonth(int year, int month);
std::optional<YearMonth> PreviousMonth(int year, int month);

enum class CalendarKey { Right, Left, Up, Down, Home, End, PageUp, PageDown, Escape, Other };
// The new selected date for the keys that move the selection, else nullopt (also when
// the date would leave the years 1..9999).
std::optional<Date> KeyTarget(CalendarKey key, const Date& selected, int shownMonth, int shownYear);

}  // namespace velmora
