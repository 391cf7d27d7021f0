#include "core/calendar/CycleStats.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/storage/Bytes.h"

namespace velmora {

bool ComputeCycleStats(Storage& storage, int n, CycleStats& stats) {
    RecordFile* file = storage.diaryr();
    if (!file) return false;
    struct Mark {
        DayNumber day;
        std::int32_t kind;
    };
    std::vector<Mark> marks;
    marks.reserve(static_cast<std::size_t>(file->count()));
    bool ok = file->scan(1, [&](std::int32_t, const char* rec) {
        if (rec[0] == '*') return true;
        std::int32_t kind = GetI32(rec + 43);
        if (kind >= 1) marks.push_back({GetI32(rec + 1), kind});
        return true;
    });
    if (!ok) return false;
    // Equal days keep their file order, so the result does not depend on the sort.
    auto byDay = [](const Mark& a, const Mark& b) { return a.day < b.day; };
    if (!std::is_sorted(marks.begin(), marks.end(), byDay)) std::stable_sort(marks.begin(), marks.end(), byDay);

    stats.lastStart = DayNumberToDate(marks.empty() ? 0 : marks.back().day);
    int cycles = 0;
    long long sum = 0, durationSum = 0;
    std::int32_t longest = 0, shortest = 10000;
    DayNumber longestStart = 0, shortestStart = 0, laterStart = 0, pendingLast = 0;
    int durationCount = 0;
    bool seen = false;
    for (std::size_t i = marks.size(); i > 0 && cycles < n; --i) {
        const Mark& m = marks[i - 1];
        if (m.kind == kLastDay) {
            pendingLast = m.day;
        } else if (m.kind == kFirstDay) {
            if (laterStart != 0) {
                const std::int32_t length = laterStart - m.day;
                sum += length;
                ++cycles;
                if (length > longest) longest = length, longestStart = m.day;
                if (length < shortest) shortest = length, shortestStart = m.day;
            }
            laterStart = m.day;
            if (!seen) {
                stats.lastStart = DayNumberToDate(m.day);
                seen = true;
            }
            if (pendingLast != 0) {
                durationSum += pendingLast - m.day + 1;
                ++durationCount;
                pendingLast = 0;
            }
        }
    }
    if (cycles > 0) {
        stats.average = static_cast<std::int32_t>(sum / cycles);
        stats.longest = longest;
        stats.shortest = shortest;
        stats.longestStart = longestStart;
        stats.shortestStart = shortestStart;
    } else {
        stats.average = stats.longest = stats.shortest = 28;
        stats.longestStart = stats.shortestStart = 0;
    }
    // Halves round to the even neighbour.
    stats.duration = durationCount > 0
                         ? static_cast<std::int32_t>(std::nearbyint(static_cast<double>(durationSum) / durationCount))
                         : 5;
    return true;
}

void PrognosMenses(MonthMarks& marks, CycleStats& stats, int month, int year, const Date& selected) {
    marks.clearForecast();
    const DayNumber p = DateToDayNumber(stats.lastStart);
    if (p <= 0) return;
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    const DayNumber end = first + DaysInMonth(month, year);  // one past the month
    if (stats.average <= 0) stats.average = 28;
    const std::int32_t a = stats.average, l = stats.longest, h = stats.shortest, u = stats.duration;
    long long k = 0;
    if (stats.lastStart.month != month) k = std::max<long long>(0, first - p) / a;
    const DayNumber limit = DateToDayNumber(selected) + 31;

    // Flags the days of [from, to] that fall in the shown month.
    auto flag = [&](long long from, long long to, bool DayMarks::*which) {
        from = std::max<long long>(from, first);
        to = std::min<long long>(to, end - 1);
        for (long long d = from; d <= to; ++d) marks[static_cast<int>(d - first + 1)].*which = true;
    };
    for (long long c = p + k * a; c < limit; c += a) {
        if (c > p) flag(c, c + u - 1, &DayMarks::future);
        long long fertileFrom, fertileTo, ovulation;
        if (h > 19) {
            fertileFrom = c + h - 19;
            fertileTo = c + l - 11;
            ovulation = c + a - 14;
        } else {
            fertileFrom = c + h / 2 - 3;
            fertileTo = c + std::min(a - 1, l - 11);
            ovulation = c + a - 12;
        }
        if (fertileFrom <= fertileTo) {
            flag(fertileFrom, fertileTo, &DayMarks::fertile);
            flag(ovulation, ovulation, &DayMarks::ovulation);
        }
    }
}

std::string DayStatusText(const DayMarks& day, bool isToday, const DisplaySwitches& sw) {
    std::string s = isToday ? "Today " : "";
    if (sw.menses) {
        if (day.kind == kFirstDay) s += " First day of bleeding";
        else if (day.kind == kMiddleDay) s += " Day of bleeding";
        else if (day.kind == kLastDay) s += " Last day of bleeding";
    }
    if (sw.prognos && day.future) s += " Future menstruation ";
    if (sw.ovulation && day.fertile) s += " Fertility day ";
    if (sw.ovulation && day.ovulation) s += " Ovulation day ";
    if (sw.life && !TrimSpaces(day.intercourse).empty()) s += " Intercourse";
    return s;
}

void ComputeStatusTexts(MonthMarks& marks, int month, int year, const Date& today, const DisplaySwitches& sw) {
    for (int d = 0; d <= 32; ++d) marks[d].status.clear();
    const int days = DaysInMonth(month, year);
    for (int d = 1; d <= days; ++d) {
        marks[d].status = DayStatusText(marks[d], today == Date{year, month, d}, sw);
    }
}

}  // namespace velmora
