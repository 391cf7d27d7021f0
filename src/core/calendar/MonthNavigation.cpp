/*
 * Turns user input into calendar positions: a typed year, the month before or after, and the date
 * a key moves the selection to. Each of these gives nullopt when the result falls outside the
 * years 1..9999, and the caller then keeps its current state.
 */
#include "core/calendar/MonthNavigation.h"

#include <cctype>

namespace velmora {

std::optional<int> ParseYearText(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // Text of more than four characters is refused before parsing, so value never exceeds 9999 and
    // cannot overflow. Empty or all-space text is refused as well.
    if (b == e || e - b > 4) return std::nullopt;
    int value = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    // All zeros, such as "0000", parse to 0 and are refused.
    if (value < 1) return std::nullopt;
    return value;
}

namespace {
bool Shown(int year) { return year >= kFirstYear && year <= kLastYear; }
}  // namespace

std::optional<YearMonth> NextMonth(int year, int month) {
    // Month 12, or any larger value, rolls to January of the next year.
    const YearMonth next = month >= 12 ? YearMonth{year + 1, 1} : YearMonth{year, month + 1};
    if (!Shown(next.year)) return std::nullopt;
    return next;
}

std::optional<YearMonth> PreviousMonth(int year, int month) {
    // Month 1, or any smaller value, rolls back to December of the year before.
    const YearMonth previous = month <= 1 ? YearMonth{year - 1, 12} : YearMonth{year, month - 1};
    if (!Shown(previous.year)) return std::nullopt;
    return previous;
}

std::optional<Date> KeyTarget(CalendarKey key, const Date& selected, int shownMonth, int shownYear) {
    std::optional<Date> target;
    switch (key) {
        case CalendarKey::Right:
            target = AddDays(selected, 1);
            break;
        case CalendarKey::Left:
            target = AddDays(selected, -1);
            break;
        case CalendarKey::Up:
            target = AddDays(selected, -7);
            break;
        case CalendarKey::Down:
            target = AddDays(selected, 7);
            break;
        case CalendarKey::Home:
            target = Date{shownYear, shownMonth, 1};
            break;
        case CalendarKey::End:
            target = Date{shownYear, shownMonth, DaysInMonth(shownMonth, shownYear)};
            break;
        // PageUp, PageDown, Escape and Other move nothing and return nullopt.
        default:
            break;
    }
    // Only the target's year is checked. Home and End stay in the shown month, so they are refused
    // only when the shown year itself is out of range.
    if (target && !Shown(target->year)) return std::nullopt;
    return target;
}

}  // namespace velmora
