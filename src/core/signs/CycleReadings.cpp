/*
 * Splits the mark history into cycles at first-day marks, picks out each cycle's recorded days,
 * and learns from past temperature shifts how long the luteal phase lasts. ForecastFromShift
 * combines the shift in today's cycle with that learned length into a next start and a likely
 * range. The two ApplyLearnedForecast functions and AppendForecastSource then write that forecast
 * into the current cycle and into one month's marks. Each call rebuilds the spans from the marks,
 * which come out in the order of the marks.
 */
#include "core/signs/CycleReadings.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// Only first-day marks open a cycle. A repeat of the previous start is skipped, and each new start
// closes the previous span, so marks 100, 100, 128 give {100, 128} and {128, none}.
std::vector<CycleSpan> CycleSpans(const std::vector<MarkPoint>& marks) {
    std::vector<CycleSpan> spans;
    for (const MarkPoint& m : marks) {
        if (m.kind != kFirstDay) continue;
        if (!spans.empty() && spans.back().start == m.day) continue;
        if (!spans.empty()) spans.back().next = m.day;
        spans.push_back(CycleSpan{m.day, std::nullopt});
    }
    return spans;
}

std::optional<CycleSpan> CycleBack(const std::vector<MarkPoint>& marks, DayNumber today, int back) {
    if (back < 0) return std::nullopt;
    const std::vector<CycleSpan> spans = CycleSpans(marks);
    // Today's cycle is the last one starting on or before today.
    auto it = std::upper_bound(spans.begin(), spans.end(), today,
                               [](DayNumber d, const CycleSpan& s) { return d < s.start; });
    // upper_bound finds the first span starting after today, so the span before it holds today.
    // With starts 100, 128 and 156 and today 140, todays is 1, and back 1 returns the span at 100.
    // A today before every start gives -1, which is below any back.
    const auto todays = it - spans.begin() - 1;
    if (todays < back) return std::nullopt;
    return spans[static_cast<std::size_t>(todays - back)];
}

std::vector<ReadingDay> DaysOfCycle(const std::vector<ReadingDay>& all, const CycleSpan& span,
                                    const PauseList& pauses) {
    std::vector<ReadingDay> days;
    for (const ReadingDay& d : all) {
        // The span is half-open, so the next first day belongs to the next cycle; the order of all
        // is kept.
        if (d.day < span.start || (span.next && d.day >= *span.next)) continue;
        days.push_back(d);
        // A day already flagged paused stays paused; a covering pause only adds the flag.
        days.back().paused = d.paused || pauses.Covers(d.day);
    }
    return days;
}

LutealLength LearnLutealLength(const std::vector<MarkPoint>& marks, const std::vector<ReadingDay>& all,
                               const PauseList& pauses) {
    std::vector<int> lengths;
    for (const CycleSpan& span : CycleSpans(marks)) {
        // The open last cycle has no end to measure to. A cycle that any pause touches between its
        // start and the day before next is left out.
        if (!span.next || pauses.Overlaps(span.start, *span.next - 1)) continue;
        // The luteal length is the next first day minus the first higher temperature day, so next
        // start 128 and first higher day 114 give 14.
        if (auto shift = FindTemperatureShift(DaysOfCycle(all, span, pauses)))
            lengths.push_back(*span.next - shift->firstHigher());
    }
    LutealLength l;
    l.measured = static_cast<int>(lengths.size());
    if (lengths.empty()) return l;
    double sum = 0;
    for (int n : lengths) sum += n;
    // The mean is rounded half away from zero and kept within 12..16: lengths 14 and 15 give 14.5,
    // rounded to 15, and a single 18 gives 16.
    l.days = std::clamp(static_cast<int>(std::lround(sum / static_cast<double>(lengths.size()))), kShortestLuteal,
                        kLongestLuteal);
    // One measured cycle says little about the spread: the usual span stays.
    if (lengths.size() >= 2) {
        // With two or more lengths the spread comes from them, each end also clamped, so 13 and 15
        // give 13..15.
        const auto [lo, hi] = std::minmax_element(lengths.begin(), lengths.end());
        l.shortest = std::clamp(*lo, kShortestLuteal, kLongestLuteal);
        l.longest = std::clamp(*hi, kShortestLuteal, kLongestLuteal);
    }
    return l;
}

std::optional<LearnedForecast> ForecastFromShift(const CurrentCycle& current, const std::vector<MarkPoint>& marks,
                                                 const std::vector<ReadingDay>& all, const PauseList& pauses) {
    // Without both the current start and the calendar's next start, nothing is learned.
    if (!current.start || !current.nextStart) return std::nullopt;
    std::optional<CycleSpan> span;
    // Looks up the span that begins on the current cycle's start. CycleSpans never repeats a
    // start, so at most one matches.
    for (const CycleSpan& s : CycleSpans(marks))
        if (s.start == *current.start) span = s;
    if (!span) return std::nullopt;
    // The shift must be found in today's cycle itself, while the luteal length comes from the past
    // cycles.
    const auto shift = FindTemperatureShift(DaysOfCycle(all, *span, pauses));
    if (!shift) return std::nullopt;
    const LutealLength l = LearnLutealLength(marks, all, pauses);
    LearnedForecast f;
    f.shiftDay = shift->firstHigher();
    // With shift day 200 and no measured cycles, the next start is 214 and the likely range runs
    // from 212 to 216.
    f.nextStart = *f.shiftDay + l.days;
    f.earliest = *f.shiftDay + l.shortest;
    f.latest = *f.shiftDay + l.longest;
    return f;
}

void ApplyLearnedForecast(CurrentCycle& current, const LearnedForecast& learned, DayNumber today) {
    // A forecast without a shift day leaves current unchanged.
    if (!learned.shiftDay) return;
    current.nextStart = learned.nextStart;
    // Lateness counts from the learned start and never drops below zero: learned start 214 with
    // today 216 gives 2, and with today 210 gives 0.
    current.lateDays = std::max(0, today - learned.nextStart);
}

std::string ForecastSourceText(const std::optional<LearnedForecast>& learned) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!learned || !learned->shiftDay) return "from the average cycle";
    const Date d = DayNumberToDate(*learned->shiftDay);
    // Month numbers 1..12 map to kMonths 0..11 through (month + 11) % 12.
    return "from the temperature shift on " + std::to_string(d.day) + " " + kMonths[(d.month + 11) % 12];
}

void ApplyLearnedForecast(MonthMarks& marks, const LearnedForecast& learned, const CycleStats& stats, int month,
                          int year, const Date& selected) {
    if (!learned.shiftDay) return;
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    const DayNumber end = first + DaysInMonth(month, year);
    // marks is indexed by day of month from 1. Every forecast flag from the day after the shift to
    // the month's end is cleared before the learned cycles are drawn.
    for (DayNumber d = std::max(first, *learned.shiftDay + 1); d < end; ++d) {
        DayMarks& m = marks[d - first + 1];
        m.future = m.fertile = m.ovulation = false;
    }
    // Sets one DayMarks flag on the days from..to, clipped to this month.
    auto flag = [&](DayNumber from, DayNumber to, bool DayMarks::*which) {
        for (DayNumber d = std::max(from, first); d <= std::min(to, end - 1); ++d) marks[d - first + 1].*which = true;
    };
    // A cycle of 28 days is used when no average is known, and a period lasts at least one day.
    const std::int32_t a = stats.average > 0 ? stats.average : 28;
    const std::int32_t u = std::max(1, stats.duration);
    // Cycles are drawn one average cycle apart from the learned start, until 31 days past the
    // later of the selected date and the month's first day. For a learned start on the 25th, a
    // 28-day cycle and a 5-day period, days 25..29 get the future flag.
    const DayNumber limit = std::max(DateToDayNumber(selected), first) + 31;
    for (DayNumber c = learned.nextStart; c < limit; c += a) {
        flag(c, c + u - 1, &DayMarks::future);
        if (auto w = FertileWindowOf(c, stats)) {
            flag(w->first, w->last, &DayMarks::fertile);
            flag(w->ovulation, w->ovulation, &DayMarks::ovulation);
        }
    }
}

void AppendForecastSource(MonthMarks& marks, const std::optional<LearnedForecast>& learned, const CycleStats& stats,
                          int month, int year) {
    const std::string text = " Forecast " + ForecastSourceText(learned) + " ";
    const DayNumber first = DateToDayNumber(Date{year, month, 1});
    const bool ranged = learned && learned->shiftDay;
    const std::string range = ranged ? " Likely first day " + FormatDMonY(DayNumberToDate(learned->earliest)) + " to " +
                                           FormatDMonY(DayNumberToDate(learned->latest)) + " "
                                     : std::string();
    for (int d = 1; d <= DaysInMonth(month, year); ++d) {
        if (!marks[d].future) continue;
        marks[d].status += text;
        const DayNumber day = first + d - 1;
        // The likely range goes only on the learned period's own days, from nextStart for one
        // period length; later forecast periods get only the source text.
        if (ranged && day >= learned->nextStart && day < learned->nextStart + std::max(1, stats.duration))
            marks[d].status += range;
    }
}

}  // namespace velmora
