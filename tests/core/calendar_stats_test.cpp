/*
 * Tests cycle statistics read from stored marks, the forecast of coming menstruation, fertile and
 * ovulation days, and the status and screen-reader texts for one day. StatsTest writes marks with
 * SetKind into a temporary Storage, and ComputeCycleStats reads them back over the most recent N
 * cycles. With no usable marks it falls back to 28-day cycles, a 5-day duration and a last start
 * of 1 January 1959. PrognosMenses then sets one month's forecast flags from those statistics.
 */
#include <gtest/gtest.h>

#include "core/calendar/CycleStats.h"
#include "core/calendar/SpokenDay.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

struct M {
    Date date;
    int kind;
};

class StatsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Storage storage{dir.path()};
    void mark(const std::vector<M>& list) {
        MonthMarks marks;
        for (const auto& m : list) ASSERT_TRUE(marks.SetKind(storage, m.date, m.kind));
    }
    // Uses EXPECT_TRUE because gtest's fatal ASSERT macros need a function returning void.
    CycleStats stats(int n) {
        CycleStats s;
        EXPECT_TRUE(ComputeCycleStats(storage, n, s));
        return s;
    }
};

TEST_F(StatsTest, NothingMarkedFallsBack) {
    CycleStats s = stats(12);
    EXPECT_EQ(s.average, 28);
    EXPECT_EQ(s.longest, 28);
    EXPECT_EQ(s.shortest, 28);
    EXPECT_EQ(s.duration, 5);
    EXPECT_EQ(s.longestStart, 0);
    EXPECT_EQ(s.lastStart, (Date{1959, 1, 1}));
}

TEST_F(StatsTest, OneFirstDay) {
    // One first day gives no cycle length, so the lengths keep their fallback while lastStart
    // takes the mark.
    mark({{{2026, 3, 3}, 1}});
    CycleStats s = stats(12);
    EXPECT_EQ(s.average, 28);
    EXPECT_EQ(s.shortestStart, 0);
    EXPECT_EQ(s.lastStart, (Date{2026, 3, 3}));
}

TEST_F(StatsTest, LengthsAndStarts) {
    // First days on 1, 29 and 58 of the year: lengths 28 and 29, average 57 / 2 = 28.
    mark({{{2026, 1, 1}, 1}, {{2026, 1, 29}, 1}, {{2026, 2, 27}, 1}});
    CycleStats s = stats(12);
    EXPECT_EQ(s.average, 28);
    EXPECT_EQ(s.longest, 29);
    // Each extreme records the day number where that cycle began, so the 29-day cycle points at 29
    // January.
    EXPECT_EQ(s.longestStart, DateToDayNumber(Date{2026, 1, 29}));
    EXPECT_EQ(s.shortest, 28);
    EXPECT_EQ(s.shortestStart, DateToDayNumber(Date{2026, 1, 1}));
    EXPECT_EQ(s.lastStart, (Date{2026, 2, 27}));
}

TEST_F(StatsTest, DurationsRoundHalfToEven) {
    struct Case {
        int first, second, expected;
    } cases[] = {{4, 5, 4}, {5, 6, 6}, {3, 3, 3}};
    // Each case gets its own directory and Storage so earlier cases' marks stay out. A first day
    // on day 1 and a last day on day n give a duration of n, so 4.5 rounds to 4 and 5.5 rounds to
    // 6.
    for (const auto& c : cases) {
        test::TempDir d;
        Storage s(d.path());
        MonthMarks marks;
        marks.SetKind(s, Date{2026, 1, 1}, 1);
        marks.SetKind(s, AddDays(Date{2026, 1, 1}, c.first - 1), 3);
        marks.SetKind(s, Date{2026, 2, 1}, 1);
        marks.SetKind(s, AddDays(Date{2026, 2, 1}, c.second - 1), 3);
        CycleStats st;
        ASSERT_TRUE(ComputeCycleStats(s, 12, st));
        EXPECT_EQ(st.duration, c.expected) << c.first << "," << c.second;
    }
}

TEST_F(StatsTest, OnlyTheMostRecentCyclesCount) {
    // Five first days, each with a last day; with N = 2 two cycles and three durations count.
    mark({{{2026, 1, 1}, 1},
          {{2026, 1, 10}, 3},
          {{2026, 2, 10}, 1},
          {{2026, 2, 12}, 3},
          {{2026, 3, 10}, 1},
          {{2026, 3, 13}, 3},
          {{2026, 4, 10}, 1},
          {{2026, 4, 13}, 3},
          {{2026, 5, 10}, 1},
          {{2026, 5, 13}, 3},
          {{2025, 12, 1}, 3}});
    // Only 10 March to 10 April (31 days) and 10 April to 10 May (30) count, and the three
    // durations from those first days are each 4, so the 10-day January span is left out.
    CycleStats s = stats(2);
    EXPECT_EQ(s.average, 30);  // 31 and 30 days
    EXPECT_EQ(s.longest, 31);
    EXPECT_EQ(s.shortest, 30);
    EXPECT_EQ(s.duration, 4);
    EXPECT_EQ(s.lastStart, (Date{2026, 5, 10}));
}

TEST_F(StatsTest, LastMarkWithoutFirstDay) {
    mark({{{2026, 1, 5}, 2}, {{2026, 1, 7}, 3}});
    CycleStats s = stats(12);
    // Without any first day, lastStart takes the latest marked date and the duration stays at its
    // fallback of 5.
    EXPECT_EQ(s.lastStart, (Date{2026, 1, 7}));
    EXPECT_EQ(s.duration, 5);
}

// Lists the days from 1 to days whose DayMarks flag, chosen by member pointer, is set.
std::vector<int> Flagged(const MonthMarks& marks, bool DayMarks::*which, int days) {
    std::vector<int> out;
    for (int d = 1; d <= days; ++d)
        if (marks[d].*which) out.push_back(d);
    return out;
}

TEST(Prognosis, WorkedExample) {
    CycleStats s;
    s.average = 28;
    s.longest = 30;
    s.shortest = 26;
    s.duration = 5;
    s.lastStart = Date{2026, 3, 3};
    MonthMarks marks;
    // The next start is 3 + 28 = 31 March, so within March only day 31 shows as expected
    // menstruation.
    PrognosMenses(marks, s, 3, 2026, Date{2026, 3, 10});
    EXPECT_EQ(Flagged(marks, &DayMarks::future, 31), (std::vector<int>{31}));
    EXPECT_EQ(Flagged(marks, &DayMarks::fertile, 31),
              (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
    EXPECT_EQ(Flagged(marks, &DayMarks::ovulation, 31), (std::vector<int>{17}));

    // April seen from 10 March: the cycle of 31 March gives 1..4 April and fertile days from 7 April.
    PrognosMenses(marks, s, 4, 2026, Date{2026, 3, 10});
    // 31 March plus the 5-day duration covers 1 to 4 April, and fertile days begin seven days
    // after that start, just as 10 March is seven after 3 March.
    EXPECT_EQ(Flagged(marks, &DayMarks::future, 30), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Flagged(marks, &DayMarks::fertile, 30).front(), 7);

    // A month before the last start gets nothing; no marks at all switch the forecast off.
    PrognosMenses(marks, s, 2, 2026, Date{2026, 2, 10});
    EXPECT_TRUE(Flagged(marks, &DayMarks::fertile, 28).empty());
    // 1 January 1959 is the fallback lastStart, and the forecast treats it as no marks.
    s.lastStart = Date{1959, 1, 1};
    PrognosMenses(marks, s, 3, 2026, Date{2026, 3, 10});
    EXPECT_TRUE(Flagged(marks, &DayMarks::fertile, 31).empty());
}

TEST(Prognosis, ShortCyclesUseTheSecondRule) {
    CycleStats s;
    s.average = 20;
    s.longest = 22;
    s.shortest = 18;
    s.duration = 4;
    s.lastStart = Date{2026, 3, 1};
    MonthMarks marks;
    PrognosMenses(marks, s, 3, 2026, Date{2026, 3, 1});
    // Fertile from 1 + 9 - 3 = 7 to 1 + min(19, 11) = 12; ovulation 1 + 20 - 12 = 9.
    EXPECT_EQ(Flagged(marks, &DayMarks::fertile, 31).front(), 7);
    EXPECT_EQ(Flagged(marks, &DayMarks::ovulation, 31).front(), 9);
    // Expected menstruation starts at 1 + 20 = 21 and runs the 4-day duration.
    EXPECT_EQ(Flagged(marks, &DayMarks::future, 31), (std::vector<int>{21, 22, 23, 24}));
}

TEST(StatusText, OrderAndSwitches) {
    DayMarks day;
    day.kind = kFirstDay;
    day.fertile = true;
    day.intercourse = FitIntercourse("1");
    DisplaySwitches all;
    // Parts come in the order today, kind, fertility, intercourse.
    EXPECT_EQ(DayStatusText(day, true, all), "Today  First day of bleeding Fertility day  Intercourse");
    DisplaySwitches noMenses;
    noMenses.menses = false;
    EXPECT_EQ(DayStatusText(day, false, noMenses), " Fertility day  Intercourse");
}

// The name a screen reader says for a grid cell: the date in words, then what the cell
// shows, as the switches let it show.
TEST(SpokenDay, DateThenWhatTheCellShows) {
    DayMarks first;
    first.kind = kFirstDay;
    first.fertile = true;
    DayMarks forecast;
    forecast.future = forecast.fertile = forecast.ovulation = true;
    forecast.intercourse = FitIntercourse("1");
    DisplaySwitches all, none;
    // With every switch off the kind and fertility are not spoken, but today and pause still are.
    none.menses = none.prognos = none.ovulation = none.life = false;
    struct Case {
        Date date;
        const DayMarks& day;
        bool today, paused;
        const DisplaySwitches& sw;
        const char* said;
    } cases[] = {
        {{2026, 3, 3}, first, false, false, all, "Tuesday 3 March 2026, first day of menstruation, fertile"},
        {{2026, 3, 3}, first, true, true, none, "Tuesday 3 March 2026, today, pause"},
        {{2024, 2, 29},
         forecast,
         false,
         false,
         all,
         "Thursday 29 February 2024, expected menstruation, fertile, probable ovulation, intercourse"},
        {{2026, 11, 1}, DayMarks{}, false, false, all, "Sunday 1 November 2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpokenDayName(c.date, c.day, c.today, c.paused, c.sw), c.said);
}

}  // namespace
}  // namespace velmora
