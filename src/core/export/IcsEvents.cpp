/*
 * Reads the events of eventsr.db for the calendar export and converts the local clock time to UTC
 * for the stamp. It runs an export by passing the events to the given writer and then that
 * writer's text to WriteExportFile.
 */
#include "core/export/IcsEvents.h"

#include "core/export/CalendarIcs.h"
#include "core/storage/ExportFile.h"

#include <ctime>

#include "core/events/Events.h"
#include "core/events/Recurrence.h"
#include "core/storage/CodePage.h"

namespace velmora {

bool ReadIcsEvents(Storage& storage, const std::string& dataKey, std::vector<IcsEvent>& events) {
    RecordFile* file = storage.eventsr();
    if (!file) return false;
    events.clear();
    return file->scan(1, [&](std::int32_t n, const char* bytes) {
        if (EventRecordDeleted(bytes)) return true;
        IcsEvent ev;
        ev.record = n;
        ev.rec = DecodeEventRecord(bytes);
        // Deleted records and events whose first day is not on the calendar are skipped. The
        // description is decrypted with dataKey and converted from code page 1252 to UTF-8.
        if (!OnCalendar(ev.rec.firstDay)) return true;
        ev.summary = Cp1252ToUtf8(DecryptDescription(ev.rec.description, dataKey));
        events.push_back(std::move(ev));
        return true;
    });
}

DateTime LocalToUtc(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.date.year - 1900;
    tm.tm_mon = local.date.month - 1;
    tm.tm_mday = local.date.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Setting tm_isdst to -1 lets mktime decide whether daylight time applies at that moment; at
    // UTC+2, 12:00 local becomes 10:00 UTC.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    std::tm utc{};
    // If the time cannot be converted, the local time is returned unchanged.
    if (t == static_cast<std::time_t>(-1) || !gmtime_r(&t, &utc)) return local;
    return DateTime{Date{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday}, utc.tm_hour, utc.tm_min, utc.tm_sec};
}

std::string ExportIcs(CalendarWriter write, Storage& storage, const std::string& dataKey, const CycleInsight& insight,
                      const DateTime& stampUtc, const std::filesystem::path& file) {
    std::vector<IcsEvent> events;
    if (!ReadIcsEvents(storage, dataKey, events)) return "cannot read " + storage.file("eventsr.db").string();
    return WriteExportFile(file, write(events, insight, stampUtc, CalendarContent{}));
}

}  // namespace velmora
