#pragma once
// The dates on which an event occurs and on which its advance reminders fall.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/events/EventRecord.h"
#include "core/storage/DayNumber.h"

namespace velmora {

// What the expansion needs of a record.
struct RecurrenceRule {
    DayNumber first = 0;
    Frequency frequency = Frequency::OnceOnly;
    bool limited = false;
    std::int32_t count = 0;  // repetitions after the first date when limited
    bool advance = false;
    std::int32_t advanceDays = 0;

    static RecurrenceRule FromRecord(const EventRecord& rec);
    // Straight from the 190 bytes of a record, without decoding its texts.
    static RecurrenceRule FromBytes(const char* record);
};

// One entry of a month's expansion: an occurrence shown on its own day, or an advance
// reminder shown on `shown` for the occurrence on `eventDay`.
struct Occurrence {
    DayNumber shown = 0;
    DayNumber eventDay = 0;
    bool reminder = false;
    bool repetition = false;  // from a repetition rather than the first date
    auto operator<=>(const Occurrence&) const = default;
};

// Appends the occurrences and reminders of the rule that fall within days first..last,
// in list order: the first date, its reminder, then each repetition followed by its
// reminder. The month is reached arithmetically; the result equals stepping.
void MonthOccurrences(const RecurrenceRule& rule, DayNumber first, DayNumber last, std::vector<Occurrence>& out);
// The same by stepping from the first date, one repetition at a time: the reference
// the arithmetic form is checked and measured against.
void MonthOccurrencesByStepping(const RecurrenceRule& rule, DayNumber first, DayNumber last,
                                std::vector<Occurrence>& out);

// Whether the event occurs on day (its first date or a repetition; reminders do not count).
bool OccursOn(const RecurrenceRule& rule, DayNumber day);
bool OccursOnByStepping(const RecurrenceRule& rule, DayNumber day);

// Calendar-month and calendar-year steps that keep the day of month and fall back to
// the last day of a shorter month; nullopt past 31 December 9999.
std::optional<Date> AddCalendarMonths(const Date& date, std::int64_t months);
std::optional<Date> AddCalendarYears(const Date& date, std::int64_t years);

// The last day the calendar arithmetic goes to (31 December 9999).
DayNumber LastCalendarDay();
// Whether a day lies in the years 1 to 9999; events whose first date does not never occur.
bool OnCalendar(DayNumber day);

}  // namespace velmora
