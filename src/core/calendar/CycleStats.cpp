/*
 * Computes plain cycle statistics and lays out one month's forecast flags and status texts. The
 * statistics come from the marks with no pauses. PrognosMenses projects cycle starts one average
 * apart from the last start and flags bleeding, fertile and ovulation days inside the shown month.
 * The status texts read those forecast flags, so they are built after the forecast.
 */
#include "core/calendar/CycleStats.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/calendar/CycleHistory.h"

namespace velmora {

bool ComputeCycleStats(Storage& storage, int n, CycleStats& stats) {
    std::vector<MarkPoint> marks;
    if (!ReadCycleMarks(storage, marks)) return false;
    // An empty PauseList leaves no cycle out, so these are the unpaused statistics.
    stats = ComputeCycleHistory(marks, n, PauseList()).stats;
    return true;
}

void PrognosMenses(MonthMarks& marks, CycleStats& stats, int month, int year, const Date& selected) {
    marks.clearForecast();
    const DayNumber p = DateToDayNumber(stats.lastStart);
    // With no usable last start there is no forecast, and the flags stay cleared.
    if (p <= 0) return;
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    const DayNumber end = first + DaysInMonth(month, year);  // one past the month
    // Guards the division by a below, and the 28 is written back into the caller's stats.
    if (stats.average <= 0) stats.average = 28;
    const std::int32_t a = stats.average, l = stats.longest, h = stats.shortest, u = stats.duration;
    long long k = 0;
    // k counts whole cycles from the last start to the month's first day, so the loop begins at
    // the start on or before it: p = 100, first = 160, a = 28 gives k = 2 and c = 156. When
    // lastStart's month equals the shown month, k stays 0.
    if (stats.lastStart.month != month) k = std::max<long long>(0, first - p) / a;
    // Forecast starts stop 31 days past the selected date.
    const DayNumber limit = DateToDayNumber(selected) + 31;

    // Flags the days of [from, to] that fall in the shown month.
    auto flag = [&](long long from, long long to, bool DayMarks::*which) {
        // Clipping to [first, end - 1] keeps the index within 1..days of the month.
        from = std::max<long long>(from, first);
        to = std::min<long long>(to, end - 1);
        for (long long d = from; d <= to; ++d) marks[static_cast<int>(d - first + 1)].*which = true;
    };
    for (long long c = p + k * a; c < limit; c += a) {
        // The last start is already marked, so only later starts get u days of future bleeding.
        if (c > p) flag(c, c + u - 1, &DayMarks::future);
        long long fertileFrom, fertileTo, ovulation;
        // Worked case: c = 156, h = 26, l = 30, a = 28 gives fertile days 163..175 and ovulation
        // on 170.
        if (h > 19) {
            fertileFrom = c + h - 19;
            fertileTo = c + l - 11;
            ovulation = c + a - 14;
        } else {
            // Short shortest cycles use a window from half the shortest cycle, capped at the day
            // before the next start, with ovulation two days later than in the other branch.
            fertileFrom = c + h / 2 - 3;
            fertileTo = c + std::min(a - 1, l - 11);
            ovulation = c + a - 12;
        }
        // An empty window flags neither fertile days nor ovulation for that start.
        if (fertileFrom <= fertileTo) {
            flag(fertileFrom, fertileTo, &DayMarks::fertile);
            flag(ovulation, ovulation, &DayMarks::ovulation);
        }
    }
}

std::string DayStatusText(const DayMarks& day, bool isToday, const DisplaySwitches& sw) {
    std::string s = isToday ? "Today " : "";
    if (sw.menses) {
        if (day.kind == kFirstDay)
            s += " First day of bleeding";
        else if (day.kind == kMiddleDay)
            s += " Day of bleeding";
        else if (day.kind == kLastDay)
            s += " Last day of bleeding";
    }
    if (sw.prognos && day.future) s += " Future menstruation ";
    if (sw.ovulation && day.fertile) s += " Fertility day ";
    if (sw.ovulation && day.ovulation) s += " Ovulation day ";
    if (sw.life && !TrimSpaces(day.intercourse).empty()) s += " Intercourse";
    return s;
}

void ComputeStatusTexts(MonthMarks& marks, int month, int year, const Date& today, const DisplaySwitches& sw) {
    // All 33 slots are cleared, so days past the month's end keep no old text.
    for (int d = 0; d <= 32; ++d) marks[d].status.clear();
    const int days = DaysInMonth(month, year);
    for (int d = 1; d <= days; ++d) {
        marks[d].status = DayStatusText(marks[d], today == Date{year, month, d}, sw);
    }
}

}  // namespace velmora
