/*
 * Tests the month-view navigation helpers: parsing the year box, stepping months, and moving the
 * selected day by key, all held to years 1 through 9999. A refused input or a step past either end
 * gives std::nullopt rather than a clamped value.
 */
#include <gtest/gtest.h>

#include "core/calendar/MonthNavigation.h"

namespace velmora {
namespace {

TEST(Navigation, YearBoxTakesOnlyTheYearsTheCalendarShows) {
    EXPECT_EQ(ParseYearText(" 2024 "), 2024);
    EXPECT_EQ(ParseYearText("1"), 1);
    EXPECT_EQ(ParseYearText("9999"), 9999);
    // Zero, five digits, fractions, words, blanks and signs are all refused, while surrounding
    // spaces are trimmed.
    for (const char* refused : {"0", "0000", "10000", "12345", "20.5", "twenty", "", " ", "-5"})
        EXPECT_EQ(ParseYearText(refused), std::nullopt) << '"' << refused << '"';
}

TEST(Navigation, MonthStepsStopAtTheEndsOfTheCalendar) {
    EXPECT_EQ(NextMonth(2024, 12), (YearMonth{2025, 1}));
    EXPECT_EQ(NextMonth(2024, 5), (YearMonth{2024, 6}));
    EXPECT_EQ(PreviousMonth(2024, 1), (YearMonth{2023, 12}));
    EXPECT_EQ(NextMonth(9999, 11), (YearMonth{9999, 12}));
    EXPECT_EQ(NextMonth(9999, 12), std::nullopt);
    EXPECT_EQ(PreviousMonth(1, 2), (YearMonth{1, 1}));
    EXPECT_EQ(PreviousMonth(1, 1), std::nullopt);
}

TEST(Navigation, KeysMoveTheSelectionWithinTheCalendar) {
    struct Case {
        CalendarKey key;
        Date selected;
        std::optional<Date> target;
    };
    // Arrows move one day or seven days across month and year ends, Home and End jump to the
    // month's first and last day, and PageUp and Escape give no target here; from 25 December 9999
    // a week down passes the last day, so there is no target.
    const Case cases[] = {
        {CalendarKey::Right, {2024, 1, 31}, Date{2024, 2, 1}},
        {CalendarKey::Left, {2024, 3, 1}, Date{2024, 2, 29}},
        {CalendarKey::Up, {2024, 1, 3}, Date{2023, 12, 27}},
        {CalendarKey::Down, {2024, 2, 26}, Date{2024, 3, 4}},
        {CalendarKey::Home, {2024, 2, 3}, Date{2024, 2, 1}},
        {CalendarKey::End, {2024, 2, 3}, Date{2024, 2, 29}},
        {CalendarKey::PageUp, {2024, 2, 3}, std::nullopt},
        {CalendarKey::Escape, {2024, 2, 3}, std::nullopt},
        {CalendarKey::Right, {9999, 12, 31}, std::nullopt},
        {CalendarKey::Down, {9999, 12, 25}, std::nullopt},
        {CalendarKey::Down, {9999, 12, 24}, Date{9999, 12, 31}},
        {CalendarKey::Left, {1, 1, 1}, std::nullopt},
        {CalendarKey::Up, {1, 1, 7}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Passes the selected date's own month and year as the shown month, so every case starts
        // inside the visible month.
        const auto t = KeyTarget(c.key, c.selected, c.selected.month, c.selected.year);
        EXPECT_EQ(t, c.target) << static_cast<int>(c.key) << " from " << c.selected.year << '-' << c.selected.month
                               << '-' << c.selected.day;
    }
}

}  // namespace
}  // namespace velmora
