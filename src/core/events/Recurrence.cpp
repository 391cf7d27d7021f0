#include "core/events/Recurrence.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace velmora {

namespace {

constexpr int kLastYear = 9999;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

std::int64_t MonthIndex(const Date& d) { return std::int64_t{d.year} * 12 + (d.month - 1); }

// How a frequency steps: by a number of days or of calendar months.
struct Step {
    enum Kind { None, Days, Months } kind = None;
    int size = 0;
};

Step StepOf(Frequency f) {
    switch (f) {
        case Frequency::Daily:
            return {Step::Days, 1};
        case Frequency::Weekly:
            return {Step::Days, 7};
        case Frequency::BiWeekly:
            return {Step::Days, 14};
        case Frequency::Monthly:
            return {Step::Months, 1};
        case Frequency::BiMonthly:
            return {Step::Months, 2};
        case Frequency::Yearly:
            return {Step::Months, 12};
        case Frequency::OnceOnly:
            break;
    }
    return {};
}

// Collects what one candidate date contributes to the days first..last.
struct Collector {
    std::int64_t first, last, advanceDays;
    bool advance;
    std::vector<Occurrence>& out;

    bool within(std::int64_t d) const { return d >= first && d <= last; }
    // The date that decides whether the expansion has passed the month.
    std::int64_t checkDate(std::int64_t d) const { return advance ? d - advanceDays : d; }

    void add(std::int64_t d, bool repetition) {
        if (within(d)) out.push_back({static_cast<DayNumber>(d), static_cast<DayNumber>(d), false, repetition});
        if (advance) {
            std::int64_t r = d - advanceDays;
            if (within(r)) out.push_back({static_cast<DayNumber>(r), static_cast<DayNumber>(d), true, repetition});
        }
    }
};

// The smallest day of month an endless month step can fall back to: the shortest of
// the months it visits (February counted with 28 days).
int ShortestVisitedMonth(int startMonth, int months) {
    int shortest = 31;
    for (int t = 0; t < 12; ++t) {
        int m = (startMonth - 1 + months * t) % 12 + 1;
        shortest = std::min(shortest, DaysInMonth(m, 2001));
    }
    return shortest;
}

// Day of month after k endless steps of `months` from b: each step keeps the previous
// day unless the new month is shorter, so it is the smallest of b's day and the
// lengths of the months visited. Stops early once nothing visited can lower it.
int EndlessMonthDay(const Date& b, int months, std::int64_t k) {
    int day = b.day;
    if (day <= 28) return day;  // every month is at least that long
    const int floor = ShortestVisitedMonth(b.month, months);
    std::int64_t index = MonthIndex(b);
    for (std::int64_t j = 1; j <= k && day > floor; ++j) {
        index += months;
        int year = static_cast<int>(FloorDiv(index, 12));
        int month = static_cast<int>(index - std::int64_t{year} * 12) + 1;
        day = std::min(day, DaysInMonth(month, year));
    }
    return day;
}

std::optional<Date> DateAtMonthIndex(std::int64_t index, int day) {
    std::int64_t year = FloorDiv(index, 12);
    if (year > kLastYear) return std::nullopt;
    int month = static_cast<int>(index - year * 12) + 1;
    return Date{static_cast<int>(year), month, std::min(day, DaysInMonth(month, static_cast<int>(year)))};
}

}  // namespace

RecurrenceRule RecurrenceRule::FromRecord(const EventRecord& rec) {
    RecurrenceRule r;
    r.first = rec.firstDay;
    r.frequency = ParseFrequency(rec.frequency);
    r.limited = rec.repeatLimited;
    r.count = rec.repeatCount;
    r.advance = rec.advance;
    r.advanceDays = rec.advanceDays;
    return r;
}

RecurrenceRule RecurrenceRule::FromBytes(const char* p) {
    RecurrenceRule r;
    r.first = ReadLe32(p + kEvFirstDay);
    r.frequency = ParseFrequency(std::string_view(p + kEvFrequency, kFrequencyWidth));
    r.limited = ReadLe16(p + kEvRepeatLimited) != 0;
    r.count = ReadLe32(p + kEvRepeatCount);
    r.advance = ReadLe16(p + kEvAdvance) != 0;
    r.advanceDays = ReadLe32(p + kEvAdvanceDays);
    return r;
}

namespace {

constexpr DayNumber DaysFrom1959(std::chrono::year_month_day ymd) {
    using namespace std::chrono;
    return static_cast<DayNumber>((sys_days{ymd} - sys_days{year{1959} / January / 1}).count());
}
constexpr DayNumber kFirstCalendarDay = DaysFrom1959(std::chrono::year{1} / std::chrono::January / 1);
constexpr DayNumber kLastCalendarDay = DaysFrom1959(std::chrono::year{kLastYear} / std::chrono::December / 31);

}  // namespace

DayNumber LastCalendarDay() { return kLastCalendarDay; }

bool OnCalendar(DayNumber day) { return day >= kFirstCalendarDay && day <= kLastCalendarDay; }

std::optional<Date> AddCalendarMonths(const Date& date, std::int64_t months) {
    return DateAtMonthIndex(MonthIndex(date) + months, date.day);
}

std::optional<Date> AddCalendarYears(const Date& date, std::int64_t years) {
    return AddCalendarMonths(date, years * 12);
}

namespace {

const Date kLastDate{kLastYear, 12, 31};

// The literal walk on calendar dates, one repetition at a time: the i-th limited
// repetition counted from the first date, each endless one from the previous.
class DateWalk {
public:
    DateWalk(const RecurrenceRule& rule, Step step) : step_(step), b_(DayNumberToDate(rule.first)), cur_(b_) {}

    std::optional<Date> nth(std::int64_t i) const { return advance(b_, i); }
    std::optional<Date> next() {
        auto d = advance(cur_, 1);
        if (d) cur_ = *d;
        return d;
    }

private:
    std::optional<Date> advance(const Date& from, std::int64_t times) const {
        if (step_.kind == Step::Months) return AddCalendarMonths(from, step_.size * times);
        const std::int64_t days = step_.size * times;
        if (days > 4'000'000) return std::nullopt;  // past the last year anyway
        Date d = AddDays(from, static_cast<int>(days));
        if (d > kLastDate) return std::nullopt;
        return d;
    }

    Step step_;
    Date b_;
    Date cur_;
};

// A date moved by a signed number of days; nullopt outside the day numbers.
std::optional<Date> DaysFrom(const Date& d, std::int64_t days) {
    const std::int64_t n = std::int64_t{DateToDayNumber(d)} + days;
    if (n < std::numeric_limits<DayNumber>::min() || n > std::numeric_limits<DayNumber>::max()) return std::nullopt;
    return DayNumberToDate(static_cast<DayNumber>(n));
}

// The month as the rules word it: by month and year of a date.
struct LiteralMonth {
    int month, year;
    bool in(const std::optional<Date>& d) const { return d && d->month == month && d->year == year; }
    bool after(const std::optional<Date>& d) const {
        return d && ((d->month > month && d->year >= year) || d->year > year);
    }
};

}  // namespace

void MonthOccurrencesByStepping(const RecurrenceRule& rule, DayNumber first, DayNumber last,
                                std::vector<Occurrence>& out) {
    if (!OnCalendar(rule.first)) return;
    const Date firstDate = DayNumberToDate(first);
    const Date lastDate = DayNumberToDate(last);
    const LiteralMonth m{firstDate.month, firstDate.year};
    const bool a = rule.advance;
    const std::int64_t k = rule.advanceDays;

    // Appends the items of date d and tells whether the walk has passed the month.
    auto process = [&](const Date& d, bool repetition) {
        const DayNumber dn = DateToDayNumber(d);
        if (m.in(d)) out.push_back({dn, dn, false, repetition});
        std::optional<Date> r;
        if (a) {
            r = DaysFrom(d, -k);
            if (m.in(r)) out.push_back({DateToDayNumber(*r), dn, true, repetition});
        }
        return a ? (r ? m.after(r) : -k > 0) : m.after(d);
    };

    const Date b = DayNumberToDate(rule.first);
    process(b, false);
    const Step step = StepOf(rule.frequency);
    if (step.kind == Step::None) return;
    DateWalk walk(rule, step);

    if (rule.limited) {
        for (std::int64_t i = 1; i <= rule.count; ++i) {
            auto d = walk.nth(i);
            if (!d) break;
            if (process(*d, true)) break;
        }
        return;
    }
    // The endless walk ends past the month's last day plus the advance days.
    const std::optional<Date> stop = DaysFrom(lastDate, k);
    while (auto d = walk.next()) {
        if (stop ? *d > *stop : k < 0) break;
        const bool passed = process(*d, true);
        if (rule.frequency != Frequency::Daily && passed) break;
    }
}

void MonthOccurrences(const RecurrenceRule& rule, DayNumber first, DayNumber last, std::vector<Occurrence>& out) {
    if (!OnCalendar(rule.first)) return;
    Collector c{first, last, rule.advanceDays, rule.advance, out};
    const std::int64_t b = rule.first;
    c.add(b, false);

    const Step step = StepOf(rule.frequency);
    if (step.kind == Step::None) return;
    if (rule.limited && rule.count <= 0) return;

    // Only dates in lo..hi can contribute an item: an occurrence in the month or a
    // reminder falling in it. Before lo none of the stopping tests can fire without
    // the result being empty anyway, so the walk starts at the first repetition that
    // may reach lo and ends after hi.
    const std::int64_t k = rule.advanceDays;
    const std::int64_t lo = rule.advance ? std::min<std::int64_t>(first, first + k) : first;
    const std::int64_t hi = rule.advance ? std::max<std::int64_t>(last, last + k) : last;
    const std::int64_t maxDay = LastCalendarDay();
    const std::int64_t stop = std::int64_t{last} + k;  // endless walks stop past it
    // Every repetition lies after the first date; a limited one no later than the
    // last repetition, a calendar month being at most 31 days.
    if (b >= hi || std::max(lo, b) > maxDay) return;
    if (rule.limited && b + std::int64_t{step.kind == Step::Days ? step.size : 31 * step.size} * rule.count < lo)
        return;

    auto passed = [&](std::int64_t d) {
        if (rule.limited) return c.checkDate(d) > last;
        return rule.frequency != Frequency::Daily && c.checkDate(d) > last;
    };

    if (step.kind == Step::Days) {
        // Endless and limited day steps fall on the same dates: first + size x i.
        for (std::int64_t i = std::max<std::int64_t>(1, CeilDiv(lo - b, step.size));; ++i) {
            if (rule.limited && i > rule.count) break;
            const std::int64_t d = b + step.size * i;
            if (d > maxDay || d > hi) break;
            if (!rule.limited && d > stop) break;
            c.add(d, true);
            if (passed(d)) break;
        }
        return;
    }

    const Date bDate = DayNumberToDate(rule.first);
    const Date loDate = DayNumberToDate(static_cast<DayNumber>(std::max(lo, b)));
    // Repetitions before this one lie in months before lo's month.
    const std::int64_t start = std::max<std::int64_t>(1, FloorDiv(MonthIndex(loDate) - MonthIndex(bDate), step.size));

    if (rule.limited) {
        for (std::int64_t i = start; i <= rule.count; ++i) {
            auto dt = AddCalendarMonths(bDate, step.size * i);
            if (!dt) break;
            const std::int64_t d = DateToDayNumber(*dt);
            if (d > hi) break;
            c.add(d, true);
            if (passed(d)) break;
        }
        return;
    }

    // Most endless month steps repeat in no month from lo's to hi's: nothing to walk.
    const std::int64_t loMonth = MonthIndex(loDate);
    const std::int64_t hiMonth = MonthIndex(DayNumberToDate(static_cast<DayNumber>(std::min(hi, maxDay))));
    const std::int64_t reaching = std::max(start, CeilDiv(loMonth - MonthIndex(bDate), step.size));
    if (MonthIndex(bDate) + step.size * reaching > hiMonth) return;

    auto cur = DateAtMonthIndex(MonthIndex(bDate) + step.size * start, EndlessMonthDay(bDate, step.size, start));
    while (cur) {
        const std::int64_t d = DateToDayNumber(*cur);
        if (d > stop || d > hi) break;
        c.add(d, true);
        if (passed(d)) break;
        cur = AddCalendarMonths(*cur, step.size);
    }
}

bool OccursOnByStepping(const RecurrenceRule& rule, DayNumber day) {
    if (!OnCalendar(rule.first) || !OnCalendar(day)) return false;
    const Date t = DayNumberToDate(day);
    const Date b = DayNumberToDate(rule.first);
    if (b == t) return true;
    const Step step = StepOf(rule.frequency);
    if (step.kind == Step::None) return false;
    DateWalk walk(rule, step);
    if (rule.limited) {
        for (std::int64_t i = 1; i <= rule.count; ++i) {
            auto d = walk.nth(i);
            if (!d || *d > t) return false;
            if (*d == t) return true;
        }
        return false;
    }
    while (auto d = walk.next()) {
        if (*d > t) return false;
        if (*d == t) return true;
    }
    return false;
}

bool OccursOn(const RecurrenceRule& rule, DayNumber day) {
    if (!OnCalendar(rule.first) || !OnCalendar(day)) return false;
    if (rule.first == day) return true;
    const Step step = StepOf(rule.frequency);
    if (step.kind == Step::None || day < rule.first || day > LastCalendarDay()) return false;
    if (rule.limited && rule.count <= 0) return false;

    if (step.kind == Step::Days) {
        const std::int64_t diff = std::int64_t{day} - rule.first;
        if (diff % step.size != 0) return false;
        return !rule.limited || diff / step.size <= rule.count;
    }
    const Date b = DayNumberToDate(rule.first);
    const Date t = DayNumberToDate(day);
    const std::int64_t diff = MonthIndex(t) - MonthIndex(b);
    if (diff <= 0 || diff % step.size != 0) return false;
    const std::int64_t i = diff / step.size;
    if (rule.limited) {
        if (i > rule.count) return false;
        auto dt = AddCalendarMonths(b, step.size * i);
        return dt && *dt == t;
    }
    return EndlessMonthDay(b, step.size, i) == t.day;
}

}  // namespace velmora
