/*
 * Checks an event's typed fields before it is stored and returns the first problem found.
 */
#include "core/events/EventChecks.h"

#include "core/events/Alarm.h"
#include "core/events/EventRecord.h"

namespace velmora {

bool IsClockTime(std::string_view text) {
    text = TrimView(text);
    const std::size_t colon = text.find(':');
    // The position and length checks demand two minute digits, which ParseTimeOfDay alone would
    // not; it then checks the ranges.
    return (colon == 1 || colon == 2) && text.size() == colon + 3 && ParseTimeOfDay(text).has_value();
}

EventCheck CheckEventFields(std::string_view description, bool timed, bool alarmed, std::string_view time) {
    if (TrimView(description).empty() && !timed) return EventCheck::NoDescription;
    if ((timed || alarmed) && !IsClockTime(time)) return EventCheck::BadTime;
    return EventCheck::Ok;
}

}  // namespace velmora
