// Expansion of events into a month and into today: the documented cases, and the
// arithmetic walk compared with stepping on randomised events.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/events/Recurrence.h"
#include "events_support.h"

namespace velmora {
namespace {

using test::Day;

// Shown pairs a shown date with whether it is an advance reminder, so expected lists can be
// written as dates. operator<< prints it in failure messages.
struct Shown {
    Date day;
    bool reminder;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << FormatIsoDate(s.day) << (s.reminder ? " reminder" : "");
}

// Month runs MonthOccurrences over the inclusive day-number range from the first to the last day
// of the month and converts each shown day back to a date.
std::vector<Shown> Month(const RecurrenceRule& rule, int month, int year) {
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    std::vector<Occurrence> found;
    MonthOccurrences(rule, first, first + DaysInMonth(month, year) - 1, found);
    std::vector<Shown> out;
    for (const Occurrence& o : found) out.push_back({DayNumberToDate(o.shown), o.reminder});
    return out;
}

// Rule builds a RecurrenceRule from a date. By default it is endless, with no count and no advance
// reminder.
RecurrenceRule Rule(Date first, Frequency f, bool limited = false, int count = 0, bool advance = false,
                    int advanceDays = 0) {
    return {DateToDayNumber(first), f, limited, count, advance, advanceDays};
}

// Days builds plain (non-reminder) shown dates in one month.
std::vector<Shown> Days(int y, int m, std::initializer_list<int> days) {
    std::vector<Shown> out;
    for (int d : days) out.push_back({{y, m, d}, false});
    return out;
}

struct MonthCase {
    const char* name;
    RecurrenceRule rule;
    int month, year;
    std::vector<Shown> want;
};

// Endless monthly and yearly rules step from the previous occurrence, so a clamped 28 February
// stays on 28. Limited rules count from the first date, so they return to 31 March and 30 April,
// and to 29 February in leap years. The count is the number of repetitions after the first date:
// weekly with count 3 gives four days, and monthly with count 2 from 31 January stops in March.
// Bi-monthly from January visits odd months only, so it never clamps in February.
TEST(EventRecurrence, DocumentedCases) {
    using F = Frequency;
    std::vector<Shown> allMarch;
    for (int d = 1; d <= 31; ++d) allMarch.push_back({{2025, 3, d}, false});
    const MonthCase cases[] = {
        {"endless monthly 31 Jan, February", Rule({2023, 1, 31}, F::Monthly), 2, 2023, Days(2023, 2, {28})},
        {"endless monthly 31 Jan stays on 28", Rule({2023, 1, 31}, F::Monthly), 3, 2023, Days(2023, 3, {28})},
        {"endless monthly 31 Jan, leap February", Rule({2024, 1, 31}, F::Monthly), 2, 2024, Days(2024, 2, {29})},
        {"endless monthly 31 Jan, leap year April", Rule({2024, 1, 31}, F::Monthly), 4, 2024, Days(2024, 4, {29})},
        {"endless monthly years later", Rule({2001, 1, 31}, F::Monthly), 7, 2025, Days(2025, 7, {28})},
        {"limited monthly 31 Jan, March", Rule({2023, 1, 31}, F::Monthly, true, 12), 3, 2023, Days(2023, 3, {31})},
        {"limited monthly 31 Jan, April", Rule({2023, 1, 31}, F::Monthly, true, 12), 4, 2023, Days(2023, 4, {30})},
        {"limited monthly ends after its count", Rule({2023, 1, 31}, F::Monthly, true, 2), 4, 2023, {}},
        {"endless yearly 29 Feb stays on 28", Rule({2024, 2, 29}, F::Yearly), 2, 2028, Days(2028, 2, {28})},
        {"limited yearly 29 Feb returns in leap years", Rule({2024, 2, 29}, F::Yearly, true, 10), 2, 2028,
         Days(2028, 2, {29})},
        {"limited yearly 29 Feb, common year", Rule({2024, 2, 29}, F::Yearly, true, 10), 2, 2025, Days(2025, 2, {28})},
        {"bi-monthly through February", Rule({2023, 12, 31}, F::BiMonthly), 4, 2024, Days(2024, 4, {29})},
        {"bi-monthly from January, before September", Rule({2023, 1, 31}, F::BiMonthly), 7, 2023, Days(2023, 7, {31})},
        {"bi-monthly from January never meets February", Rule({2023, 1, 31}, F::BiMonthly), 11, 2025,
         Days(2025, 11, {30})},
        {"bi-monthly skips a month", Rule({2023, 1, 31}, F::BiMonthly), 12, 2025, {}},
        {"limited weekly, three repetitions", Rule({2025, 3, 1}, F::Weekly, true, 3), 3, 2025,
         Days(2025, 3, {1, 8, 15, 22})},
        {"limited weekly, no repetition", Rule({2025, 3, 1}, F::Weekly, true, 0), 3, 2025, Days(2025, 3, {1})},
        {"bi-weekly", Rule({2025, 2, 20}, F::BiWeekly), 3, 2025, Days(2025, 3, {6, 20})},
        {"endless daily from an earlier year", Rule({2019, 6, 15}, F::Daily), 3, 2025, allMarch},
        {"once only in its month", Rule({2025, 3, 5}, F::OnceOnly), 3, 2025, Days(2025, 3, {5})},
        {"once only not later", Rule({2025, 3, 5}, F::OnceOnly), 4, 2025, {}},
        {"first date after the month", Rule({2025, 4, 1}, F::Daily), 3, 2025, {}},
        {"reminder across the month border",
         Rule({2025, 5, 2}, F::OnceOnly, false, 0, true, 3),
         4,
         2025,
         {{{2025, 4, 29}, true}}},
        {"occurrence without its reminder", Rule({2025, 5, 2}, F::OnceOnly, false, 0, true, 3), 5, 2025,
         Days(2025, 5, {2})},
        {"each occurrence followed by its reminder",
         Rule({2025, 3, 3}, F::Weekly, false, 0, true, 2),
         3,
         2025,
         {{{2025, 3, 3}, false},
          {{2025, 3, 1}, true},
          {{2025, 3, 10}, false},
          {{2025, 3, 8}, true},
          {{2025, 3, 17}, false},
          {{2025, 3, 15}, true},
          {{2025, 3, 24}, false},
          {{2025, 3, 22}, true},
          {{2025, 3, 31}, false},
          {{2025, 3, 29}, true}}},
        {"reminders of next month's occurrences", Rule({2025, 3, 31}, F::Daily, false, 0, true, 2), 4, 2025,
         [] {
             // Order: by occurrence date; each occurrence before its own reminder.
             std::vector<Shown> ordered;
             // The reminders of 1 and 2 April fall on 30 and 31 March, outside April, so those
             // days appear without them.
             ordered.push_back({{2025, 4, 1}, false});
             ordered.push_back({{2025, 4, 2}, false});
             for (int d = 3; d <= 30; ++d) {
                 ordered.push_back({{2025, 4, d}, false});
                 ordered.push_back({{2025, 4, d - 2}, true});
             }
             // These are the reminders of 1 and 2 May. They fall on 29 and 30 April, and their
             // occurrences lie outside the month.
             ordered.push_back({{2025, 4, 29}, true});
             ordered.push_back({{2025, 4, 30}, true});
             return ordered;
         }()},
        // The endless walk stops at the month's last day plus the advance days, even
        // with the advance reminder off.
        {"negative advance days shorten an endless walk", Rule({2025, 2, 1}, F::Daily, false, 0, false, -5), 3, 2025,
         [] {
             // With −5 advance days the walk ends at 31 − 5 = 26 March.
             std::vector<Shown> v;
             for (int d = 1; d <= 26; ++d) v.push_back({{2025, 3, d}, false});
             return v;
         }()},
    };
    // Every case also compares the arithmetic result with literal stepping, comparing whole
    // Occurrence values.
    for (const MonthCase& c : cases) {
        EXPECT_EQ(Month(c.rule, c.month, c.year), c.want) << c.name;
        // The literal stepping agrees on every documented case.
        const DayNumber first = DateToDayNumber(Date{c.year, c.month, 1});
        std::vector<Occurrence> fast, slow;
        MonthOccurrences(c.rule, first, first + DaysInMonth(c.month, c.year) - 1, fast);
        MonthOccurrencesByStepping(c.rule, first, first + DaysInMonth(c.month, c.year) - 1, slow);
        EXPECT_EQ(fast, slow) << c.name;
    }
}

// Surrounding spaces are trimmed but case must match exactly. Any unknown text, including twenty
// NUL bytes, gives OnceOnly.
TEST(EventRecurrence, UnknownFrequencyOccursOnceAndFrequencyIsTrimmedExact) {
    EXPECT_EQ(ParseFrequency("  Monthly   "), Frequency::Monthly);
    EXPECT_EQ(ParseFrequency("monthly"), Frequency::OnceOnly);
    EXPECT_EQ(ParseFrequency("Fortnightly"), Frequency::OnceOnly);
    EXPECT_EQ(ParseFrequency(std::string(20, '\0')), Frequency::OnceOnly);
}

// Weekly from 1 March with count 3 last falls on 22 March, and daily with count 0 falls only on
// its first day. Endless monthly from 31 January falls on 28 March, not 31, while the limited one
// falls on 31. Endless yearly from 29 February 2024 falls on 28 February 2028, and limited yearly
// on 29 February 2028. A day before the first date never occurs. Each case is also checked by
// stepping.
TEST(EventRecurrence, Today) {
    using F = Frequency;
    struct Case {
        RecurrenceRule rule;
        Date today;
        bool occurs;
    };
    const Case cases[] = {
        {Rule({2025, 3, 1}, F::Weekly, true, 3), {2025, 3, 22}, true},
        {Rule({2025, 3, 1}, F::Weekly, true, 3), {2025, 3, 29}, false},
        {Rule({2025, 3, 1}, F::OnceOnly), {2025, 3, 1}, true},
        {Rule({2025, 3, 1}, F::Daily, true, 0), {2025, 3, 2}, false},
        {Rule({1995, 3, 1}, F::Daily), {2025, 3, 2}, true},
        {Rule({2023, 1, 31}, F::Monthly), {2023, 3, 28}, true},
        {Rule({2023, 1, 31}, F::Monthly), {2023, 3, 31}, false},
        {Rule({2023, 1, 31}, F::Monthly, true, 5), {2023, 3, 31}, true},
        {Rule({2024, 2, 29}, F::Yearly), {2028, 2, 28}, true},
        {Rule({2024, 2, 29}, F::Yearly, true, 4), {2028, 2, 29}, true},
        {Rule({2025, 3, 10}, F::Daily), {2025, 3, 9}, false},
        // Advance reminders do not count for today; they do not stop the walk either.
        {Rule({2025, 3, 1}, F::Weekly, true, 3, true, -30), {2025, 3, 22}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OccursOn(c.rule, DateToDayNumber(c.today)), c.occurs) << FormatIsoDate(c.today);
        EXPECT_EQ(OccursOnByStepping(c.rule, DateToDayNumber(c.today)), c.occurs) << FormatIsoDate(c.today);
    }
}

// Month ends, leap days and long spans are where arithmetic and stepping could part.
RecurrenceRule RandomRule(std::mt19937& rng) {
    // pick draws uniformly from lo to hi inclusive.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int year = pick(1960, 2040), month = pick(1, 12);
    // One draw in three takes a day among the last four of the month, to exercise clamping at
    // month ends.
    const int day = pick(0, 2) == 0 ? DaysInMonth(month, year) - pick(0, 3) : pick(1, DaysInMonth(month, year));
    RecurrenceRule r;
    r.first = DateToDayNumber(Date{year, month, std::max(day, 1)});
    // The frequency is drawn as an enumerator value from 0 to 6.
    r.frequency = static_cast<Frequency>(pick(0, 6));
    r.limited = pick(0, 1) == 1;
    // One count in five is small and may be zero or negative. The rest run up to 40 or up to 5000
    // repetitions.
    r.count = pick(0, 4) == 0 ? pick(-3, 3) : pick(1, pick(0, 1) == 0 ? 40 : 5000);
    r.advance = pick(0, 1) == 1;
    const int k = pick(0, 5);
    // Advance days are drawn negative, very large (300 to 800), or from 0 to 40.
    r.advanceDays = k == 0 ? pick(-40, -1) : k == 1 ? pick(300, 800) : pick(0, 40);
    return r;
}

TEST(EventRecurrence, ArithmeticMonthEqualsSteppingOnRandomEvents) {
    // The fixed seed makes every run draw the same 20000 cases, and a failure prints the whole
    // rule and month.
    std::mt19937 rng(20250310);
    for (int n = 0; n < 20000; ++n) {
        const RecurrenceRule rule = RandomRule(rng);
        const int year = std::uniform_int_distribution<int>(1958, 2045)(rng);
        const int month = std::uniform_int_distribution<int>(1, 12)(rng);
        const DayNumber first = DateToDayNumber(Date{year, month, 1});
        const DayNumber last = first + DaysInMonth(month, year) - 1;
        std::vector<Occurrence> fast, slow;
        MonthOccurrences(rule, first, last, fast);
        MonthOccurrencesByStepping(rule, first, last, slow);
        ASSERT_EQ(fast, slow) << "case " << n << ": first " << FormatIsoDate(DayNumberToDate(rule.first))
                              << " frequency " << static_cast<int>(rule.frequency) << " limited " << rule.limited
                              << " count " << rule.count << " advance " << rule.advance << " " << rule.advanceDays
                              << " month " << year << "-" << month;

        // Today: a day in the same month, often one the event falls on.
        DayNumber today = first + std::uniform_int_distribution<int>(0, last - first)(rng);
        // On even cases with any occurrence, today becomes the first occurrence's event day, so
        // OccursOn is also tested on a day the event falls on.
        if (!slow.empty() && n % 2 == 0) today = slow.front().eventDay;
        ASSERT_EQ(OccursOn(rule, today), OccursOnByStepping(rule, today))
            << "case " << n << " today " << FormatIsoDate(DayNumberToDate(today));
    }
}

// Adding months clamps to the target month's last day, leap years included, and works backwards
// for negative counts. Adding years moves 29 February to 28 February in common years. A year past
// 9999 gives no value.
TEST(EventRecurrence, CalendarStepsClampToTheMonthsLastDay) {
    EXPECT_EQ(AddCalendarMonths({2023, 1, 31}, 1), (Date{2023, 2, 28}));
    EXPECT_EQ(AddCalendarMonths({2024, 1, 31}, 1), (Date{2024, 2, 29}));
    EXPECT_EQ(AddCalendarMonths({2024, 3, 31}, -1), (Date{2024, 2, 29}));
    EXPECT_EQ(AddCalendarMonths({2023, 11, 30}, 3), (Date{2024, 2, 29}));
    EXPECT_EQ(AddCalendarYears({2024, 2, 29}, 1), (Date{2025, 2, 28}));
    EXPECT_EQ(AddCalendarYears({2024, 2, 29}, 4), (Date{2028, 2, 29}));
    EXPECT_FALSE(AddCalendarYears({9999, 6, 1}, 1).has_value());
}

}  // namespace
}  // namespace velmora
