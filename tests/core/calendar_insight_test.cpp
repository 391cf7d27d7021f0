// Cycle insight rules: today's cycle and lateness, pauses, the spread, alerts, and the
// iCalendar recurrence rules and CSV rows.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <cmath>
#include <set>

#include "core/calendar/CycleAlerts.h"
#include "core/calendar/CycleInsight.h"
#include "core/calendar/CyclePlausibility.h"
#include "core/calendar/MonthInsight.h"
#include "core/events/Recurrence.h"
#include "core/export/CalendarIcs.h"
#include "core/export/CycleCsv.h"
#include "core/settings/IniFile.h"
#include "support/TempDir.h"

namespace {

using namespace velmora;

// Shorthand for the day number of a date.
DayNumber D(int y, int m, int d) { return DateToDayNumber(Date{y, m, d}); }

// First days with a last day four days later each.
std::vector<MarkPoint> Cycles(const std::vector<DayNumber>& firsts) {
    // Each cycle bleeds five days, from the first day to the last day four days later.
    std::vector<MarkPoint> marks;
    for (DayNumber f : firsts) {
        marks.push_back({f, kFirstDay});
        marks.push_back({f + 4, kLastDay});
    }
    return marks;
}

// 5 Jan .. 25 May 2026, every 28 days.
std::vector<MarkPoint> SixCycles() {
    std::vector<DayNumber> firsts;
    // The first days are 5 Jan, 2 Feb, 2 Mar, 30 Mar, 27 Apr and 25 May.
    for (int i = 0; i < 6; ++i) firsts.push_back(D(2026, 1, 5) + 28 * i);
    return Cycles(firsts);
}

// A pause from one day number to another; an empty to makes it open, and the kind defaults to
// Other.
Pause P(DayNumber from, std::optional<DayNumber> to, PauseKind kind = PauseKind::Other) {
    return Pause{DayNumberToDate(from), to ? std::optional(DayNumberToDate(*to)) : std::nullopt, kind};
}

// With the last first day on 25 May and 28-day cycles, the forecast is 22 Jun. The cycle day is
// today minus the start plus one, so 20 Jun gives 27. Lateness counts from the day after the
// forecast, so 23 Jun is 1 day late and 28 Jun is 6.
TEST(CurrentCycle, DayAndLatenessAtTheEdges) {
    const std::vector<MarkPoint> marks = SixCycles();
    const CycleHistory h = ComputeCycleHistory(marks, 12, {});
    struct Case {
        DayNumber today;
        int day, late;
    } cases[] = {
        {D(2026, 5, 25), 1, 0},                            // the first day itself
        {D(2026, 6, 20), 27, 0}, {D(2026, 6, 22), 29, 0},  // the forecast's day: not late yet
        {D(2026, 6, 23), 30, 1}, {D(2026, 6, 28), 35, 6},
    };
    for (const Case& c : cases) {
        const CurrentCycle cur = ComputeCurrentCycle(marks, h.stats, {}, c.today);
        ASSERT_TRUE(cur.start) << c.today;
        EXPECT_EQ(*cur.start, D(2026, 5, 25));
        EXPECT_EQ(cur.day, c.day) << FormatIsoDate(DayNumberToDate(c.today));
        EXPECT_EQ(cur.nextStart, D(2026, 6, 22));
        EXPECT_EQ(cur.lateDays, c.late) << FormatIsoDate(DayNumberToDate(c.today));
    }
    // A new first day starts the count again; marks after today do not count yet.
    std::vector<MarkPoint> withNew = marks;
    // A first day on 28 Jun restarts the count on that day; seen on 27 Jun it is still in the
    // future and ignored, leaving 5 days late.
    withNew.push_back({D(2026, 6, 28), kFirstDay});
    EXPECT_EQ(ComputeCurrentCycle(withNew, h.stats, {}, D(2026, 6, 28)).day, 1);
    EXPECT_EQ(ComputeCurrentCycle(withNew, h.stats, {}, D(2026, 6, 28)).lateDays, 0);
    EXPECT_EQ(ComputeCurrentCycle(withNew, h.stats, {}, D(2026, 6, 27)).lateDays, 5);
    // The fertile window of the current cycle follows the month forecast's rule.
    const FertileWindow w = *ComputeCurrentCycle(marks, h.stats, {}, D(2026, 6, 20)).fertile;
    // The expected window, 3 to 11 Jun, runs from five days before to three days after the
    // ovulation on 8 Jun, itself 14 days before the forecast 22 Jun.
    EXPECT_EQ(w, (FertileWindow{D(2026, 6, 3), D(2026, 6, 11), D(2026, 6, 8)}));
    // With no marks there is no current cycle at all.
    EXPECT_FALSE(ComputeCurrentCycle({}, h.stats, {}, D(2026, 6, 20)).start);
}

TEST(Pauses, CyclesOverlappingAPauseOnEitherSideAreLeftOut) {
    // Cycles 1 Jan (28), 29 Jan (28), 26 Feb (40), 7 Apr (30), then 7 May.
    const std::vector<MarkPoint> marks =
        Cycles({D(2026, 1, 1), D(2026, 1, 29), D(2026, 2, 26), D(2026, 4, 7), D(2026, 5, 7)});
    // The lengths 28, 28, 40 and 30 sum to 126. 126 / 4 = 31.5 is reported as 31, and the averages
    // below drop their fractions the same way: (28 + 28 + 30) / 3 = 28.67 gives 28.
    EXPECT_EQ(ComputeCycleHistory(marks, 12, {}).stats.average, 31);  // (28+28+40+30)/4
    struct Case {
        const char* what;
        Pause pause;
        // leftOut counts the cycles dropped for touching the pause.
        int average, leftOut;
    };
    const Case cases[] = {
        {"inside the long cycle", P(D(2026, 3, 10), D(2026, 3, 20)), 28, 1},  // (28+28+30)/3
        {"over its start", P(D(2026, 2, 20), D(2026, 2, 26)), 29, 2},         // and the 29 Jan cycle: (28+30)/2
        {"over its end", P(D(2026, 4, 6), D(2026, 4, 7)), 28, 2},             // and the 7 Apr cycle
        {"on the day before a start", P(D(2026, 4, 6), D(2026, 4, 6)), 28, 1},
        {"open from before the last start", P(D(2026, 5, 1), std::nullopt), 32, 1},
        {"after every cycle", P(D(2026, 6, 1), D(2026, 6, 30)), 31, 0},
    };
    // A pause on 6 Apr alone touches the 26 Feb cycle, whose last day it is, but not the cycle
    // starting 7 Apr. An open pause from 1 May removes the 7 Apr cycle, leaving (28 + 28 + 40) / 3
    // = 32.
    for (const Case& c : cases) {
        const CycleHistory h = ComputeCycleHistory(marks, 12, PauseList({c.pause}));
        EXPECT_EQ(h.stats.average, c.average) << c.what;
        EXPECT_EQ(h.leftOut, c.leftOut) << c.what;
    }
    // Left-out cycles do not count towards the number asked for.
    const CycleHistory two = ComputeCycleHistory(marks, 2, PauseList({P(D(2026, 3, 10), D(2026, 3, 20))}));
    // With the 26 Feb cycle left out, the two newest counted cycles are those of 29 Jan and 7 Apr,
    // returned oldest first.
    ASSERT_EQ(two.cycles.size(), 2u);
    EXPECT_EQ(two.cycles[0].start, D(2026, 1, 29));
    EXPECT_EQ(two.cycles[1].start, D(2026, 4, 7));
}

TEST(Pauses, TwoHundredDayGapLeavesTheAverage) {
    std::vector<MarkPoint> marks = SixCycles();
    // A first day 200 days after 25 May makes a last cycle of 200 days: (5 x 28 + 200) / 6 = 56.7,
    // reported as 56.
    marks.push_back({D(2026, 5, 25) + 200, kFirstDay});
    EXPECT_EQ(ComputeCycleHistory(marks, 12, {}).stats.average, 56);
    // A pause covering that gap removes the cycle, so only the five 28-day cycles count.
    const CycleHistory h = ComputeCycleHistory(marks, 12, PauseList({P(D(2026, 6, 1), D(2026, 12, 10))}));
    EXPECT_EQ(h.stats.average, 28);
    EXPECT_EQ(h.stats.longest, 28);
    EXPECT_EQ(h.cycles.size(), 5u);
}

TEST(Pauses, HoldTheForecastWhileOpenAndUntilTheNextFirstDay) {
    const std::vector<MarkPoint> marks = SixCycles();
    const CycleStats st = ComputeCycleHistory(marks, 12, {}).stats;
    // An open pregnancy pause from 1 Jun holds the forecast: no next start and no lateness, though
    // 28 Jun lies six days past 22 Jun.
    const PauseList open({P(D(2026, 6, 1), std::nullopt, PauseKind::Pregnancy)});
    const CurrentCycle c = ComputeCurrentCycle(marks, st, open, D(2026, 6, 28));
    EXPECT_TRUE(c.pauseOpen);
    EXPECT_FALSE(c.nextStart);
    EXPECT_EQ(c.lateDays, 0);
    // Ended, but no first day since: still no forecast; a pause long before: forecast.
    EXPECT_FALSE(
        ComputeCurrentCycle(marks, st, PauseList({P(D(2026, 6, 1), D(2026, 6, 10))}), D(2026, 6, 28)).nextStart);
    EXPECT_TRUE(
        ComputeCurrentCycle(marks, st, PauseList({P(D(2025, 6, 1), D(2025, 6, 10))}), D(2026, 6, 28)).nextStart);

    // The month grid: no forecast flags while held, none on paused days otherwise.
    MonthMarks month;
    CycleStats s = st;
    PrognosMenses(month, s, 6, 2026, Date{2026, 6, 20});
    ASSERT_TRUE(month[22].future);
    // A pause on 23 and 24 Jun clears 23 Jun but leaves 22 Jun, the day before it, flagged.
    ApplyPauses(month, PauseList({P(D(2026, 6, 23), D(2026, 6, 24))}), s, 6, 2026, Date{2026, 6, 20});
    EXPECT_TRUE(month[22].future);
    EXPECT_FALSE(month[23].future);
    // The open pause from 1 Jun clears 22 Jun too, and even the ovulation mark on 8 Jun.
    ApplyPauses(month, open, s, 6, 2026, Date{2026, 6, 20});
    EXPECT_FALSE(month[22].future);
    EXPECT_FALSE(month[8].ovulation);
}

// A pause planned ahead (29 Jun to 20 Jul, the last first day 25 May): the grid, today's
// cycle and the exported cycles show nothing inside it nor after it, until a new first day.
TEST(Pauses, EveryOutputStopsTheForecastAtAPauseUntilANewFirstDay) {
    std::vector<MarkPoint> marks = SixCycles();
    const PauseList pause({P(D(2026, 6, 29), D(2026, 7, 20), PauseKind::Pregnancy)});
    // These are three points of view: before the pause, on its last day, and after it with no new
    // first day.
    for (const Date today : {Date{2026, 6, 13}, Date{2026, 7, 20}, Date{2026, 8, 1}}) {
        const CycleInsight in = MakeCycleInsight(marks, 12, pause, today);
        const DayNumber t = DateToDayNumber(today);
        // No forecast cycle, by its bleeding or its fertile days, may reach the pause's first day.
        for (const ForecastCycle& f : ForecastCycles(in.current, in.history.stats, pause, 3)) {
            EXPECT_LT(f.bleedingLast, D(2026, 6, 29)) << FormatIsoDate(today);
            if (f.fertile) {
                EXPECT_LT(f.fertile->last, D(2026, 6, 29)) << FormatIsoDate(today);
            }
        }
        if (in.current.nextStart) {
            EXPECT_LT(*in.current.nextStart, D(2026, 6, 29));
        }
        for (int month = 6; month <= 9; ++month) {
            MonthMarks grid;
            CycleStats s = in.history.stats;
            PrognosMenses(grid, s, month, 2026, today);
            ApplyPauses(grid, pause, s, month, 2026, today);
            for (int d = 1; d <= DaysInMonth(month, 2026); ++d) {
                const DayNumber day = D(2026, month, d);
                // ForecastShown is true exactly when both today and the day come before the pause
                // starts; where it is false, the grid must carry no forecast, fertile or ovulation
                // flag.
                const bool shown = ForecastShown(pause, D(2026, 5, 25), t, day);
                EXPECT_EQ(shown, t < D(2026, 6, 29) && day < D(2026, 6, 29)) << FormatIsoDate(DayNumberToDate(day));
                if (!shown) {
                    EXPECT_FALSE(grid[d].future || grid[d].fertile || grid[d].ovulation)
                        << FormatIsoDate(today) << " " << FormatIsoDate(DayNumberToDate(day));
                }
            }
        }
    }
    // Seen before the pause: the next period is still forecast, its fertile days (1 Jul on) are not.
    const CycleInsight before = MakeCycleInsight(marks, 12, pause, Date{2026, 6, 13});
    EXPECT_EQ(before.current.nextStart, D(2026, 6, 22));
    // Only one forecast cycle remains, since the second would begin on 20 Jul, inside the pause.
    ASSERT_EQ(ForecastCycles(before.current, before.history.stats, pause, 3).size(), 1u);
    EXPECT_FALSE(ForecastCycles(before.current, before.history.stats, pause, 3)[0].fertile);
    // The iCalendar export agrees: the first forecast period is there, but no second forecast and
    // no fertile or ovulation event.
    const std::string ics = CalendarIcs({}, before, DateTime{Date{2026, 6, 13}, 8, 0, 0});
    EXPECT_NE(ics.find("forecast-1-menstruation"), std::string::npos);
    EXPECT_EQ(ics.find("forecast-2-"), std::string::npos);
    EXPECT_EQ(ics.find("Fertile days"), std::string::npos);
    EXPECT_EQ(ics.find("Ovulation"), std::string::npos);

    // A first day after the pause starts the forecast again.
    marks.push_back({D(2026, 8, 3), kFirstDay});
    const CycleInsight after = MakeCycleInsight(marks, 12, pause, Date{2026, 8, 10});
    // 3 Aug plus the 28-day average gives 31 Aug.
    EXPECT_EQ(after.current.nextStart, D(2026, 8, 31));
}

TEST(Pauses, SettingsFileRoundTripKeepsOtherLines) {
    test::TempDir dir;
    // The Pauses section holds a comment and an unreadable Pause1 line; Load skips the latter, and
    // Save must keep the comment and the other sections.
    dir.write("Calendar.ini", "[Main]\r\nLife=False\r\n[Pauses]\r\n; mine\r\nPause1=junk\r\n[Other]\r\nx=1\r\n");
    PauseList list = PauseList::Load(dir / "Calendar.ini");
    EXPECT_TRUE(list.empty());
    // Add returns the new pause's 1-based place in start order, or 0 when it is refused.
    EXPECT_EQ(list.Add(P(D(2026, 6, 1), D(2026, 12, 10), PauseKind::Pregnancy)), 1);
    EXPECT_EQ(list.Add(P(D(2025, 1, 1), std::nullopt)), 0);  // an open pause from before runs into it
    EXPECT_EQ(list.Add(P(D(2025, 1, 1), D(2025, 3, 1), PauseKind::Contraception)), 1);
    // Save returns an empty text on success and rewrites the pauses as Pause1, Pause2 in start
    // order with CRLF line ends.
    EXPECT_EQ(list.Save(dir / "Calendar.ini"), "");
    EXPECT_EQ(dir.read("Calendar.ini"),
              "[Main]\r\nLife=False\r\n[Pauses]\r\nPause1=2025-01-01 2025-03-01 contraception\r\n"
              "Pause2=2026-06-01 2026-12-10 pregnancy\r\n; mine\r\n[Other]\r\nx=1\r\n");
    EXPECT_EQ(PauseList::Load(dir / "Calendar.ini").items(), list.items());
    // Remove also counts from 1; after the first is removed there is no second.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(2));
}

TEST(CycleHistory, SpreadAgainstAHandWorkedTable) {
    // Lengths 26, 28, 30, 32: mean 29, squares 9+1+1+9 = 20, 20/3 = 6.667, root 2.582.
    const std::vector<MarkPoint> marks =
        Cycles({D(2026, 1, 1), D(2026, 1, 27), D(2026, 2, 24), D(2026, 3, 26), D(2026, 4, 27)});
    const CycleHistory h = ComputeCycleHistory(marks, 12, {});
    ASSERT_EQ(h.cycles.size(), 4u);
    // The first counted cycle is 1 Jan, 26 days, with the five days of bleeding from the helper's
    // marks.
    EXPECT_EQ(h.cycles.front(), (CountedCycle{D(2026, 1, 1), 26, 5}));
    EXPECT_NEAR(h.stddev, 2.582, 0.001);
    // The spread is rounded to whole days. 2.582 gives 3, so the range runs from 3 days before 25
    // May to 3 days after. A spread of 0.4 rounds to 0 and gives no range.
    EXPECT_EQ(ForecastRange(D(2026, 5, 25), h.stddev), std::make_pair(D(2026, 5, 22), D(2026, 5, 28)));
    // A single cycle has no spread.
    EXPECT_EQ(CycleLengthStdDev({{0, 28, 0}}), 0.0);
    EXPECT_FALSE(ForecastRange(D(2026, 5, 25), 0.4));
}

// Past 90 days a counted cycle is told, the longest first; it still counts.
TEST(CycleHistory, AnImplausiblyLongCycleIsTheLongestPastNinetyDays) {
    CycleHistory h;
    h.cycles = {{D(2026, 1, 1), 28, 5}, {D(2026, 1, 29), 91, 5}, {D(2026, 4, 30), 1695, 0}, {D(2030, 12, 1), 30, 4}};
    // The longer of the two cycles past 90 days, 1695 days, is told, though the 91-day cycle comes
    // first.
    EXPECT_EQ(ImplausiblyLongCycle(h), (CountedCycle{D(2026, 4, 30), 1695, 0}));
    h.cycles = {{D(2026, 1, 1), 28, 5}, {D(2026, 1, 29), 90, 5}};
    // Exactly 90 is not past 90.
    EXPECT_EQ(ImplausiblyLongCycle(h), std::nullopt);
}

TEST(CycleAlerts, LateAndNearOncePerDay) {
    CurrentCycle c;
    c.start = D(2026, 5, 25);
    c.nextStart = D(2026, 6, 22);
    AlertSettings s;
    s.near = true;
    const Date d20{2026, 6, 20}, d22{2026, 6, 22}, d24{2026, 6, 24};
    // The near alert comes two days before the forecast 22 Jun; three days before, and on the day
    // itself, nothing is shown.
    EXPECT_EQ(CycleAlertText(c, s, d20), std::optional<std::string>("Period expected in 2 days"));
    EXPECT_EQ(CycleAlertText(c, s, Date{2026, 6, 19}), std::nullopt);
    EXPECT_EQ(CycleAlertText(c, s, d22), std::nullopt);
    c.lateDays = 2;
    EXPECT_EQ(CycleAlertText(c, s, d24), std::optional<std::string>("Your period is 2 days late"));
    // shownOn holds the day an alert was shown, so the same day shows nothing again.
    s.shownOn = d24;
    EXPECT_EQ(CycleAlertText(c, s, d24), std::nullopt);
    s.shownOn.reset();
    // A late threshold of 3 days silences a period that is 2 days late.
    s.lateDays = 3;
    EXPECT_EQ(CycleAlertText(c, s, d24), std::nullopt);
    // An open pause silences even 9 days late.
    c.pauseOpen = true;
    c.lateDays = 9;
    EXPECT_EQ(CycleAlertText(c, s, d24), std::nullopt);
}

// repeatCount counts the repeats after the first day, so a weekly event limited to 3 exports
// COUNT=4.
EventRecord Event(const Date& first, const char* frequency, bool limited = false, int count = 0) {
    EventRecord r;
    r.firstDay = DateToDayNumber(first);
    r.frequency = frequency;
    r.repeatLimited = limited;
    r.repeatCount = count;
    return r;
}

// An empty rule means a single date: the head of a split series, a limit of 0 repeats, or an
// unknown frequency. A series without end that starts on a day some months lack is split so the
// shortened day carries on. From 31 Mar that is one date, ten on the 30th from Apr to Jan, then
// the 28th from Feb 2027. A limited series instead takes the last of its BYMONTHDAY list that each
// month has.
TEST(CalendarIcs, RecurrenceSeriesForEachFrequency) {
    struct Case {
        EventRecord rec;
        std::vector<IcsSeries> series;
    } cases[] = {
        {Event({2026, 3, 3}, "Once only"), {{D(2026, 3, 3), ""}}},
        {Event({2026, 3, 3}, "Daily"), {{D(2026, 3, 3), "FREQ=DAILY"}}},
        {Event({2026, 3, 3}, "Weekly"), {{D(2026, 3, 3), "FREQ=WEEKLY;BYDAY=TU"}}},
        {Event({2026, 3, 1}, "Weekly", true, 3), {{D(2026, 3, 1), "FREQ=WEEKLY;COUNT=4;BYDAY=SU"}}},
        {Event({2026, 3, 3}, "Bi-Weekly"), {{D(2026, 3, 3), "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU"}}},
        {Event({2026, 3, 3}, "Monthly"), {{D(2026, 3, 3), "FREQ=MONTHLY"}}},
        // Without end, 31 Jan, then the 28th on: the shortened day is carried on.
        {Event({2026, 1, 31}, "Monthly"), {{D(2026, 1, 31), ""}, {D(2026, 2, 28), "FREQ=MONTHLY"}}},
        // A limited one reaches each month from the first date: only a shorter month falls back.
        {Event({2026, 1, 31}, "Monthly", true, 2),
         {{D(2026, 1, 31), "FREQ=MONTHLY;COUNT=3;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"}}},
        {Event({2026, 3, 31}, "Monthly"),
         {{D(2026, 3, 31), ""}, {D(2026, 4, 30), "FREQ=MONTHLY;COUNT=10"}, {D(2027, 2, 28), "FREQ=MONTHLY"}}},
        {Event({2026, 3, 30}, "Bi-Monthly", true, 1),
         {{D(2026, 3, 30), "FREQ=MONTHLY;COUNT=2;INTERVAL=2;BYMONTHDAY=28,29,30;BYSETPOS=-1"}}},
        {Event({2026, 1, 30}, "Bi-Monthly"), {{D(2026, 1, 30), "FREQ=MONTHLY;INTERVAL=2"}}},
        {Event({2026, 1, 31}, "Bi-Monthly"),
         {{D(2026, 1, 31), "FREQ=MONTHLY;COUNT=4;INTERVAL=2"}, {D(2026, 9, 30), "FREQ=MONTHLY;INTERVAL=2"}}},
        {Event({2026, 3, 3}, "Yearly"), {{D(2026, 3, 3), "FREQ=YEARLY"}}},
        {Event({2024, 2, 29}, "Yearly"), {{D(2024, 2, 29), ""}, {D(2025, 2, 28), "FREQ=YEARLY"}}},
        {Event({2024, 2, 29}, "Yearly", true, 3),
         {{D(2024, 2, 29), "FREQ=YEARLY;COUNT=4;BYMONTHDAY=28,29;BYMONTH=2;BYSETPOS=-1"}}},
        {Event({2026, 3, 3}, "Daily", true, 0), {{D(2026, 3, 3), ""}}},
        {Event({2026, 3, 3}, "fortnightly"), {{D(2026, 3, 3), ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecurrenceSeries(c.rec), c.series)
            << c.rec.frequency << " " << FormatIsoDate(DayNumberToDate(c.rec.firstDay));
}

// What another calendar computes from the feed is the program's own calendar: libical's
// recurrence iterator expands the exported series over eight years and finds exactly the
// dates of the program's recurrence, for every frequency, the month ends and limits.
TEST(CalendarIcs, AnotherCalendarExpandsTheFeedToTheProgramsOwnDates) {
    // Twelve starts at month ends and on 29 Feb, seven frequencies and four counts, where -1 means
    // no limit, give 336 feeds. Each feed is compared with the program's own dates over 2024 to
    // 2031.
    const DayNumber from = D(2024, 1, 1), to = D(2031, 12, 31);
    const Date starts[] = {{2024, 1, 28}, {2024, 1, 29}, {2024, 1, 30}, {2024, 1, 31}, {2024, 2, 29},  {2024, 3, 30},
                           {2024, 3, 31}, {2024, 5, 31}, {2024, 8, 31}, {2025, 1, 29}, {2025, 10, 31}, {2025, 12, 31}};
    for (const char* frequency : {"Once only", "Daily", "Weekly", "Bi-Weekly", "Monthly", "Bi-Monthly", "Yearly"}) {
        for (const Date& start : starts) {
            for (const int count : {-1, 0, 4, 13}) {
                IcsEvent ev;
                ev.record = 1;
                ev.rec = Event(start, frequency, count >= 0, std::max(count, 0));
                ev.summary = "x";
                const std::string ics = CalendarIcs({ev}, CycleInsight{}, DateTime{Date{2024, 1, 1}, 8, 0, 0});
                std::set<DayNumber> feed;
                icalcomponent* cal = icalparser_parse_string(ics.c_str());
                ASSERT_NE(cal, nullptr);
                for (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
                     e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
                    const icaltimetype dtstart = icalcomponent_get_dtstart(e);
                    icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
                    // An event without RRULE adds only its own date.
                    if (!rrule) {
                        feed.insert(D(dtstart.year, dtstart.month, dtstart.day));
                        continue;
                    }
                    icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), dtstart);
                    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                         t = icalrecur_iterator_next(it)) {
                        const DayNumber d = D(t.year, t.month, t.day);
                        // Series without end never stop by themselves, so the walk ends at to.
                        if (d > to) break;
                        feed.insert(d);
                    }
                    icalrecur_iterator_free(it);
                }
                icalcomponent_free(cal);
                std::vector<Occurrence> occurrences;
                MonthOccurrences(RecurrenceRule::FromRecord(ev.rec), from, to, occurrences);
                std::set<DayNumber> own;
                for (const Occurrence& o : occurrences)
                    if (!o.reminder) own.insert(o.shown);
                EXPECT_EQ(feed, own) << frequency << " from " << FormatIsoDate(start) << ", count " << count << "\n"
                                     << ics;
            }
        }
    }
}

TEST(CalendarIcs, EventsMenstruationsAndForecastInFoldedText) {
    IcsEvent ev;
    ev.record = 7;
    ev.rec = Event({2026, 1, 6}, "Weekly");
    ev.rec.timeFlag = true;
    ev.rec.time = "9:05 ";
    ev.rec.alarm = true;
    ev.rec.alarmLead = "1 hour";
    // The summary has a comma and a semicolon to escape, an é of two UTF-8 bytes, and more than 75
    // octets, so its line must fold.
    ev.summary = "Caf\u00e9, rent; a long text that runs past the width of one line: " + std::string(40, 'x');
    const CycleInsight in = MakeCycleInsight(SixCycles(), 12, {}, Date{2026, 6, 20});
    const std::string ics = CalendarIcs({ev}, in, DateTime{Date{2026, 6, 20}, 8, 0, 0});
    for (std::size_t at = 0, next; at < ics.size(); at = next + 2) {
        next = ics.find("\r\n", at);
        ASSERT_NE(next, std::string::npos) << "every line ends in CRLF";
        // Lengths are counted in bytes, so the limit is 75 octets before each CRLF.
        EXPECT_LE(next - at, 75u) << ics.substr(at, next - at);
    }
    std::string unfolded = ics;
    // Unfolding removes each CRLF followed by a space, rejoining the folded lines.
    for (std::size_t p; (p = unfolded.find("\r\n ")) != std::string::npos;) unfolded.erase(p, 3);
    // The time 9:05 with its trailing space becomes 090500 without a zone, and 1 hour becomes
    // -PT1H. The 25 May menstruation spans five days, ending at the exclusive DTEND of 30 May.
    // Forecasts are numbered from 1 and reach at least 3.
    for (const char* line :
         {"UID:event-7@velmora\r\n", "DTSTART:20260106T090500\r\n", "RRULE:FREQ=WEEKLY;BYDAY=TU\r\n",
          "TRIGGER:-PT1H\r\n", "DTSTAMP:20260620T080000Z\r\n", "SUMMARY:Caf\u00e9\\, rent\\; a long",
          "UID:menstruation-20260525@velmora\r\nDTSTAMP:20260620T080000Z\r\nSUMMARY:Menstruation\r\n"
          "DTSTART;VALUE=DATE:20260525\r\nDTEND;VALUE=DATE:20260530\r\n",
          "UID:forecast-1-menstruation@velmora\r\nDTSTAMP:20260620T080000Z\r\n"
          "SUMMARY:Expected menstruation\r\nDTSTART;VALUE=DATE:20260622\r\nDTEND;VALUE=DATE:20260627\r\n",
          "UID:forecast-3-ovulation@velmora"}) {
        EXPECT_NE(unfolded.find(line), std::string::npos) << line;
    }
}

TEST(CycleCsv, RowsAndQuoting) {
    // 5 Jan is a first day; 7 Jan carries only intercourse text that holds a comma and quotes.
    const std::vector<MarkedDay> days = {{Date{2026, 1, 5}, kFirstDay, ""},
                                         {Date{2026, 1, 7}, kNoMark, "22:00, \"late\""}};
    const std::vector<CountedCycle> cycles = {{D(2026, 1, 5), 28, 5}, {D(2026, 2, 2), 30, 0}};
    // A marked day with signs, a day with signs only (between the marked ones), a day with a mark only.
    DaySigns first;
    first.flow = Flow::Heavy;
    first.pain = Pain::Moderate;
    first.painSites = kCramps | kBackPain;
    first.symptoms = 1u | 2u;
    DaySigns sixth;
    // Temperature is in hundredths of °C and its time in minutes after midnight: 3655 is 36.55 and
    // 390 is 06:30.
    sixth.tempCentiC = 3655;
    sixth.tempMinutes = 390;
    sixth.tempDisturbed = true;
    sixth.moods = kSad | kTired;
    sixth.feel = MucusFeel::Moist;
    sixth.seen = MucusSeen::Creamy;
    sixth.lh = TestResult::Positive;
    const std::map<DayNumber, DaySigns> signs = {{D(2026, 1, 5), first}, {D(2026, 1, 6), sixth}};
    SymptomNames names;
    names[0] = "Bloating";
    names[1] = "Acne, chin";
    // Rows come in date order, with the signs-only 6 Jan between the marked days. Fields holding a
    // comma or a quote are quoted, with inner quotes doubled, and lists are joined by semicolons.
    // An empty line separates the cycles table, where zero bleeding days is written empty.
    EXPECT_EQ(CycleCsv(days, cycles, signs, names),
              "date,mark,intercourse,flow,pain,pain_sites,moods,symptoms,temperature_c,temperature_time,"
              "temperature_disturbed,mucus_feel,mucus_seen,mucus_category,lh_test,pregnancy_test\r\n"
              "2026-01-05,first,,heavy,moderate,cramps;back,,\"Bloating;Acne, chin\",,,,,,,,\r\n"
              "2026-01-06,,,,,,sad;tired,,36.55,06:30,yes,moist,creamy,S,pos,\r\n"
              "2026-01-07,,\"22:00, \"\"late\"\"\",,,,,,,,,,,,,\r\n\r\n"
              "cycle_start,length,bleeding_days\r\n2026-01-05,28,5\r\n2026-02-02,30,\r\n");
}

}  // namespace
