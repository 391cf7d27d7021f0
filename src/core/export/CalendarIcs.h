#pragma once
// iCalendar (RFC 5545) export: the events with their repetition and alarms, the marked
// menstruations and the forecast of the next cycles as all-day events. libical writes
// the text (escaping, folding at 75 octets, CRLF); this module decides what goes in.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/calendar/CycleInsight.h"
#include "core/events/EventRecord.h"
#include "core/export/IcsEvents.h"
#include "core/keys/KeyStore.h"
#include "core/storage/Storage.h"

namespace velmora {

// One run of an event's dates that every calendar expands alike: from first, by rule
// (FREQ with INTERVAL=2 for the "Bi-" frequencies, BYDAY for the weekly ones, COUNT when
// the run ends); an empty rule is the one date.
struct IcsSeries {
    DayNumber first = 0;
    std::string rule;
    bool operator==(const IcsSeries&) const = default;
};
// The event's dates as series. In a repetition without end a day past the 28th falls back
// to the end of a shorter month and stays there, as the program's calendar carries it on;
// no RRULE says that, so the dates are split where the day changes: each run keeps one
// day, which every month it visits has. A limited repetition falls back in the shorter
// months only (BYSETPOS). Never empty.
std::vector<IcsSeries> RecurrenceSeries(const EventRecord& rec);

// The number of cycles the forecast exports.
inline constexpr int kIcsForecastCycles = 3;

// The titles of the cycle items.
struct CycleTitles {
    std::string menstruation = "Menstruation";
    std::string expected = "Expected menstruation";
    std::string fertile = "Fertile days";
    std::string ovulation = "Ovulation";
};

// What goes into a calendar: each kind can be left out, and the cycle items renamed.
struct CalendarContent {
    bool events = true;
    bool menstruation = true;
    bool forecast = true;
    CycleTitles titles;
};

// One item of the calendar on its own: its UID and a whole VCALENDAR holding just it.
struct CalendarItem {
    std::string uid;
    std::string ics;
};

// The whole calendar. stampUtc is DTSTAMP (the moment of the export, in UTC).
std::string CalendarIcs(const std::vector<IcsEvent>& events, const CycleInsight& insight, const DateTime& stampUtc,
                        const CalendarContent& content = {});
// The same items, each in a calendar of its own (a CalDAV server keeps one per resource).
std::vector<CalendarItem> CalendarItems(const std::vector<IcsEvent>& events, const CycleInsight& insight,
                                        const DateTime& stampUtc, const CalendarContent& content);

// What writes the whole calendar: CalendarIcs, or the same function of the publishing
// library, through which the desktop program writes it without linking the iCalendar library.
using CalendarWriter = std::string (*)(const std::vector<IcsEvent>& events, const CycleInsight& insight,
                                       const DateTime& stampUtc, const CalendarContent& content);

// Reads everything and replaces file atomically with what write makes of it; empty on
// success, else the reason. (Kept with the event reading, apart from the iCalendar code.)
std::string ExportIcs(CalendarWriter write, Storage& storage, const std::string& dataKey, const CycleInsight& insight,
                      const DateTime& stampUtc, const std::filesystem::path& file);

}  // namespace velmora
