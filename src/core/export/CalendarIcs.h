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
#include "core/storage/KeyStore.h"
#include "core/storage/Storage.h"

namespace velmora {

// One live event of eventsr.db with its description in UTF-8.
struct IcsEvent {
    std::int32_t record = 0;
    EventRecord rec;
    std::string summary;
};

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

// The whole calendar. stampUtc is DTSTAMP (the moment of the export, in UTC).
std::string CalendarIcs(const std::vector<IcsEvent>& events, const CycleInsight& insight, const DateTime& stampUtc);

// The live events of eventsr.db; false when it cannot be read.
bool ReadIcsEvents(Storage& storage, const std::string& dataKey, std::vector<IcsEvent>& events);

// Reads everything and replaces file atomically; empty on success, else the reason.
std::string ExportIcs(Storage& storage, const std::string& dataKey, const CycleInsight& insight,
                      const DateTime& stampUtc, const std::filesystem::path& file);

// The clock's local time as UTC, for DTSTAMP.
DateTime LocalToUtc(const DateTime& local);

}  // namespace velmora
