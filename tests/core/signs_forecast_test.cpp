// The forecast that starts from a confirmed temperature shift, and the cycles it reads.
#include <gtest/gtest.h>

#include "core/calendar/CycleInsight.h"
#include "core/signs/CycleReadings.h"

namespace {

using namespace velmora;

DayNumber D(int y, int m, int d) { return DateToDayNumber(Date{y, m, d}); }

// Low values until the day before cycle day shiftDay, higher ones from it through lastDay.
void AddCycle(std::vector<ReadingDay>& all, DayNumber start, int shiftDay, int lastDay) {
    for (int k = 1; k <= lastDay; ++k) {
        const int t = k < shiftDay ? 3640 + 5 * (k % 2) : 3675;
        all.push_back(ReadingDay{start + k - 1, t, false, {}, false});
    }
}

struct Fixture {
    std::vector<MarkPoint> marks;
    std::vector<ReadingDay> signs;
};

// Four 28-day cycles from 5 Jan 2026; the two before the current one measured luteal
// phases of 12 and 13 days; the current one (from 30 Mar) shifts on 11 Apr.
Fixture Measured() {
    Fixture f;
    for (int i = 0; i < 4; ++i) f.marks.push_back({D(2026, 1, 5) + 28 * i, kFirstDay});
    AddCycle(f.signs, D(2026, 2, 2), 17, 28);
    AddCycle(f.signs, D(2026, 3, 2), 16, 28);
    AddCycle(f.signs, D(2026, 3, 30), 13, 16);
    return f;
}

TEST(LearnedForecast, StartsFromTheShiftWithTheOwnLutealLength) {
    const Fixture f = Measured();
    const DayNumber today = D(2026, 4, 14);
    CycleInsight in = MakeCycleInsight(f.marks, 12, {}, DayNumberToDate(today));
    ASSERT_EQ(in.current.nextStart, D(2026, 4, 27));  // the average cycle

    const LutealLength l = LearnLutealLength(f.marks, f.signs, {});
    EXPECT_EQ(l.measured, 2);
    EXPECT_EQ(l.days, 13);  // 12.5 rounded
    EXPECT_EQ(l.shortest, 12);
    EXPECT_EQ(l.longest, 13);

    const auto learned = ForecastFromShift(in.current, f.marks, f.signs, {});
    ASSERT_TRUE(learned);
    EXPECT_EQ(learned->shiftDay, D(2026, 4, 11));
    EXPECT_EQ(learned->nextStart, D(2026, 4, 24));
    EXPECT_EQ(learned->earliest, D(2026, 4, 23));
    EXPECT_EQ(learned->latest, D(2026, 4, 24));
    EXPECT_EQ(ForecastSourceText(learned), "from the temperature shift on 11 Apr");

    ApplyLearnedForecast(in.current, *learned, D(2026, 4, 26));
    EXPECT_EQ(in.current.nextStart, D(2026, 4, 24));
    EXPECT_EQ(in.current.lateDays, 2);

    // The month paints the learned period in place of the average one.
    MonthMarks month;
    CycleStats stats = in.history.stats;
    PrognosMenses(month, stats, 4, 2026, Date{2026, 4, 14});
    ASSERT_TRUE(month[27].future);
    ApplyLearnedForecast(month, *learned, stats, 4, 2026, Date{2026, 4, 14});
    const int u = std::max(1, stats.duration);
    for (int d = 12; d <= 30; ++d) EXPECT_EQ(month[d].future, d >= 24 && d < 24 + u) << d;
    ComputeStatusTexts(month, 4, 2026, Date{2026, 4, 14}, DisplaySwitches{});
    AppendForecastSource(month, learned, stats, 4, 2026);
    EXPECT_NE(month[24].status.find(" Forecast from the temperature shift on 11 Apr  Likely first day 23-Apr-2026 to "
                                    "24-Apr-2026 "),
              std::string::npos)
        << month[24].status;
}

TEST(LearnedForecast, UsualLutealLengthAndClampedOutliers) {
    Fixture f;
    for (int i = 0; i < 4; ++i) f.marks.push_back({D(2026, 1, 5) + 28 * i, kFirstDay});
    AddCycle(f.signs, D(2026, 3, 30), 13, 16);
    const CycleInsight in = MakeCycleInsight(f.marks, 12, {}, Date{2026, 4, 14});
    // No past cycle measured: 14 days, 12 to 16.
    auto learned = ForecastFromShift(in.current, f.marks, f.signs, {});
    ASSERT_TRUE(learned);
    EXPECT_EQ(learned->nextStart, D(2026, 4, 25));
    EXPECT_EQ(learned->earliest, D(2026, 4, 23));
    EXPECT_EQ(learned->latest, D(2026, 4, 27));
    // Luteal phases of 20 and 19 days (a late first-day mark) count as 16.
    AddCycle(f.signs, D(2026, 2, 2), 9, 28);
    AddCycle(f.signs, D(2026, 3, 2), 10, 28);
    std::sort(f.signs.begin(), f.signs.end(), [](const ReadingDay& a, const ReadingDay& b) { return a.day < b.day; });
    learned = ForecastFromShift(in.current, f.marks, f.signs, {});
    ASSERT_TRUE(learned);
    EXPECT_EQ(learned->nextStart, D(2026, 4, 27));
    // A pause over a past cycle leaves its luteal phase out.
    const PauseList pauses({Pause{Date{2026, 2, 2}, Date{2026, 3, 29}, PauseKind::Other}});
    EXPECT_EQ(LearnLutealLength(f.marks, f.signs, pauses).measured, 0);
}

TEST(LearnedForecast, NothingChangesWithoutAConfirmedShift) {
    Fixture f = Measured();
    std::erase_if(f.signs, [](const ReadingDay& d) { return d.day >= D(2026, 3, 30) + 13; });
    const CycleInsight in = MakeCycleInsight(f.marks, 12, {}, Date{2026, 4, 14});
    const auto learned = ForecastFromShift(in.current, f.marks, f.signs, {});
    EXPECT_FALSE(learned);
    EXPECT_EQ(ForecastSourceText(learned), "from the average cycle");
    // Nor while a pause holds the forecast.
    const PauseList open({Pause{Date{2026, 4, 1}, std::nullopt, PauseKind::Pregnancy}});
    const CycleInsight held = MakeCycleInsight(f.marks, 12, open, Date{2026, 4, 14});
    EXPECT_FALSE(ForecastFromShift(held.current, f.marks, Measured().signs, open));
}

TEST(CycleSpans, CycleBackCountsFromTodaysCycle) {
    const std::vector<MarkPoint> marks = {{100, kFirstDay}, {104, kLastDay}, {128, kFirstDay}, {157, kFirstDay}};
    EXPECT_EQ(CycleBack(marks, 160, 0), (CycleSpan{157, std::nullopt}));
    EXPECT_EQ(CycleBack(marks, 160, 2), (CycleSpan{100, 128}));
    EXPECT_EQ(CycleBack(marks, 150, 0), (CycleSpan{128, 157}));
    EXPECT_FALSE(CycleBack(marks, 160, 3));
    EXPECT_FALSE(CycleBack(marks, 99, 0));
}

}  // namespace
