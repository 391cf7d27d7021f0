#pragma once
// Which of today's events have an alarm due at a given time of day.
#include <optional>
#include <string_view>
#include <vector>

#include "core/events/Events.h"
#include "core/keys/KeyStore.h"

namespace velmora {

// The lead times an alarm can have, in the order the lists offer them.
inline constexpr std::string_view kAlarmLeads[] = {"0 min",  "5 min",  "10 min", "15 min", "30 min",
                                                   "1 hour", "2 hour", "3 hour", "4 hour", "5 hour"};

struct AlarmLead {
    enum Kind { Minutes, Hours } kind = Minutes;
    int amount = 0;
};
// The kind from the end of the trimmed text ("min" or "hour"), the amount from its
// first two characters; nullopt for any other text, the empty one included.
std::optional<AlarmLead> ParseAlarmLead(std::string_view lead);

// Seconds after midnight of a time "h:mm" or "hh:mm" (spaces around ignored);
// nullopt when it is not a valid time of day.
std::optional<int> ParseTimeOfDay(std::string_view text);

inline int SecondsOfDay(const DateTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

// Whether the item's alarm is due at that time of day (seconds after midnight). Only
// times of day are compared; the item's date and its time flag are not looked at.
bool IsAlarmDue(const EventItem& item, int secondsOfDay);

// Indexes (from 1) of the items of TodayEvents whose alarm is due at that time of day.
std::vector<int> DueAlarms(const EventList& todayEvents, int secondsOfDay);

}  // namespace velmora
