/*
 * Checks the day numbering, where 1959-01-01 is day 0 and each later date counts up by one through
 * year 9999. It covers Gregorian leap rules, month lengths, weekdays, and the ISO, mm/dd/yy and
 * dd-Mon-yyyy text forms.
 */
#include <gtest/gtest.h>

#include "core/storage/DayNumber.h"

namespace velmora {
namespace {

TEST(DayNumber, KnownDays) {
    struct Case {
        Date date;
        DayNumber n;
    } cases[] = {
        {{1959, 1, 1}, 0},   {{1959, 1, 2}, 1},     {{1958, 12, 31}, -1}, {{1959, 8, 28}, 239},
        {{1960, 3, 1}, 425}, {{2000, 1, 1}, 14975}, {{1, 1, 1}, -715144}, {{9999, 12, 31}, 2936914},
    };
    // For example, 1960-03-01 is 425: the 365 days of 1959, then 31 for January and 29 for leap
    // February 1960.
    for (const auto& c : cases) {
        EXPECT_EQ(DateToDayNumber(c.date), c.n) << FormatIsoDate(c.date);
        EXPECT_EQ(DayNumberToDate(c.n), c.date) << c.n;
    }
}

TEST(DayNumber, EveryDateFromYear1To9999RoundTrips) {
    DayNumber expected = DateToDayNumber(Date{1, 1, 1});
    for (int y = 1; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInMonth(m, y); ++d) {
                const Date date{y, m, d};
                const DayNumber n = DateToDayNumber(date);
                ASSERT_EQ(n, expected) << FormatIsoDate(date);
                ASSERT_EQ(DayNumberToDate(n), date);
                ++expected;
            }
}

TEST(DayNumber, MonthLengthsAndWeekdays) {
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(12, 2026), 31);
    // Sunday is 1 and Thursday is 5, so the numbering counts from Sunday.
    EXPECT_EQ(Weekday(Date{1959, 1, 1}), 5);    // a Thursday
    EXPECT_EQ(Weekday(Date{2026, 12, 13}), 1);  // a Sunday
}

TEST(DayNumber, TextForms) {
    Date d;
    // ParseIsoDate needs zero-padded fields and a real date. Year 0, month 13, non-digits and
    // empty input all fail.
    EXPECT_TRUE(ParseIsoDate("2024-02-29", d));
    EXPECT_EQ(d, (Date{2024, 2, 29}));
    for (const char* bad : {"2023-02-29", "2024-2-29", "2024-13-01", "abcd-ef-gh", "0000-01-01", ""})
        EXPECT_FALSE(ParseIsoDate(bad, d)) << bad;
    EXPECT_EQ(FormatMdy(Date{2007, 3, 9}), "03/09/07");
    EXPECT_EQ(FormatDMonY(Date{2007, 3, 9}), "09-Mar-2007");
}

}  // namespace
}  // namespace velmora
