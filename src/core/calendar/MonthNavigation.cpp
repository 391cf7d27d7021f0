#include "core/calendar/MonthNavigation.h"

#include <algorithm>
#include <cctype>

namespace velmora {

std::optional<int> ParseYearText(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e || e - b > 4) return std::nullopt;
    int value = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1) return std::nullopt;
    return value;
}

MonthChoice ChooseMonth(int monthIndex, std::string_view yearText, int shownYear, int selectedDay) {
    MonthChoice c{};
    c.month = std::clamp(monthIndex + 1, 1, 12);
    c.year = ParseYearText(yearText).value_or(shownYear);
    c.day = std::clamp(selectedDay, 1, DaysInMonth(c.month, c.year));
    c.selected = Date{c.year, c.month, c.day};
    return c;
}

YearMonth NextMonth(int year, int month) {
    if (month >= 12) return {year + 1, 1};
    return {year, month + 1};
}

YearMonth PreviousMonth(int year, int month) {
    if (month <= 1) return {year - 1, 12};
    return {year, month - 1};
}

std::optional<Date> KeyTarget(CalendarKey key, const Date& selected, int shownMonth, int shownYear) {
    switch (key) {
        case CalendarKey::Right: return AddDays(selected, 1);
        case CalendarKey::Left: return AddDays(selected, -1);
        case CalendarKey::Up: return AddDays(selected, -7);
        case CalendarKey::Down: return AddDays(selected, 7);
        case CalendarKey::Home: return Date{shownYear, shownMonth, 1};
        case CalendarKey::End: return Date{shownYear, shownMonth, DaysInMonth(shownMonth, shownYear)};
        default: return std::nullopt;
    }
}

}  // namespace velmora
