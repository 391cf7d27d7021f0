#pragma once
// The events a calendar export or a publish sends, read from eventsr.db, and the moment
// it is stamped with. Apart from the iCalendar writing, so that reading them loads no
// iCalendar library (the export's reading steps, ExportIcs, are defined here too).
#include <cstdint>
#include <string>
#include <vector>

#include "core/events/EventRecord.h"
#include "core/keys/KeyStore.h"
#include "core/storage/Storage.h"

namespace velmora {

// One live event of eventsr.db with its description in UTF-8.
struct IcsEvent {
    std::int32_t record = 0;
    EventRecord rec;
    std::string summary;
};

// The live events of eventsr.db; false when it cannot be read.
bool ReadIcsEvents(Storage& storage, const std::string& dataKey, std::vector<IcsEvent>& events);

// The clock's local time as UTC, for DTSTAMP.
DateTime LocalToUtc(const DateTime& local);

}  // namespace velmora
