/*
 * Builds the data for one cycle's temperature chart and collects intercourse days by reading month
 * marks from storage. MakeCycleSigns reads the cycle, fixes how many days are drawn, and clips the
 * bleeding and intercourse days to that stretch.
 */
#include "core/signs/CycleSigns.h"

#include <algorithm>

namespace velmora {

CycleSigns MakeCycleSigns(const CycleSpan& span, const std::vector<ReadingDay>& all, const PauseList& pauses,
                          const std::vector<MarkPoint>& marks, const std::vector<DayNumber>& intercourse,
                          DayNumber today) {
    CycleSigns c;
    c.span = span;
    c.days = DaysOfCycle(all, span, pauses);
    c.reading = ReadCycle(c.days);
    if (span.next) {
        c.length = *span.next - span.start;
    } else {
        // The open cycle runs to the latest of today, its start and its last recorded day, and is
        // drawn over at least 28 days: start 100 with today 110 gives 11, raised to 28.
        DayNumber last = std::max(today, span.start);
        if (!c.days.empty()) last = std::max(last, c.days.back().day);
        c.length = std::max(kChartLeastDays, last - span.start + 1);
    }
    // Clamped to 1..99 for closed and open cycles alike.
    c.length = std::clamp(c.length, 1, kChartMostDays);
    const DayNumber end = span.start + c.length;  // one past the last drawn day
    // Bleeding runs are clipped to the drawn days [start, end).
    for (const BleedingRun& run : BleedingRuns(marks))
        for (DayNumber d = std::max(run.first, span.start); d <= std::min(run.last, end - 1); ++d)
            c.bleeding.push_back(d);
    for (DayNumber d : intercourse)
        if (d >= span.start && d < end) c.intercourse.push_back(d);
    return c;
}

bool ReadIntercourseDays(Storage& storage, DayNumber from, DayNumber to, std::vector<DayNumber>& out) {
    out.clear();
    Date month = DayNumberToDate(from);
    month.day = 1;
    // Walks month by month from the month of from until a month begins after to, with December
    // rolling over to January of the next year. If a month fails to load, false is returned and
    // out holds only the earlier months' days.
    while (DateToDayNumber(month) <= to) {
        MonthMarks marks;
        if (!marks.LoadMonthMarks(storage, month.month, month.year)) return false;
        const DayNumber first = DateToDayNumber(month);
        for (int d = 1; d <= DaysInMonth(month.month, month.year); ++d) {
            const DayNumber day = first + d - 1;
            // A day counts when its intercourse text is not blank after trimming.
            if (day >= from && day <= to && !TrimSpaces(marks[d].intercourse).empty()) out.push_back(day);
        }
        month = month.month == 12 ? Date{month.year + 1, 1, 1} : Date{month.year, month.month + 1, 1};
    }
    return true;
}

}  // namespace velmora
