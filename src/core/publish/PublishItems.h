#pragma once
// The items a publish sends: each calendar item as the export builds it, with the
// server resource it lives in and a hash of its content.
#include <string>
#include <vector>

#include "core/calendar/CycleInsight.h"
#include "core/export/CalendarIcs.h"
#include "core/storage/Storage.h"

namespace velmora {

struct PublishItem {
    std::string uid;
    std::string resource;  // the resource's name in the collection: "<uid>.ics"
    std::string body;      // a VCALENDAR holding the one item
    std::string hash;      // of the body without its DTSTAMP, so that time alone changes nothing
};

// The hash of an item's iCalendar text, its DTSTAMP line left out (hex).
std::string ContentHash(const std::string& ics);
// The name of the resource that holds the item of a UID.
std::string ResourceName(const std::string& uid);

std::vector<PublishItem> MakePublishItems(const std::vector<IcsEvent>& events, const CycleInsight& insight,
                                          const DateTime& stampUtc, const CalendarContent& content);

// What builds the items: MakePublishItems, or the same function of the publishing library.
using PublishItemMaker = std::vector<PublishItem> (*)(const std::vector<IcsEvent>& events, const CycleInsight& insight,
                                                      const DateTime& stampUtc, const CalendarContent& content);

// Reads the events and has make build the items; false (error set) when eventsr.db cannot
// be read. (Kept with the event reading, apart from the iCalendar code.)
bool ReadPublishItems(PublishItemMaker make, Storage& storage, const std::string& dataKey, const CycleInsight& insight,
                      const DateTime& stampUtc, const CalendarContent& content, std::vector<PublishItem>& out,
                      std::string& error);

}  // namespace velmora
