// Reading what a publish sends, in a file of its own: the desktop program links this and
// not the item building beside it, which needs the iCalendar library.
#include "core/publish/PublishItems.h"

namespace velmora {

bool ReadPublishItems(PublishItemMaker make, Storage& storage, const std::string& dataKey, const CycleInsight& insight,
                      const DateTime& stampUtc, const CalendarContent& content, std::vector<PublishItem>& out,
                      std::string& error) {
    std::vector<IcsEvent> events;
    if (content.events && !ReadIcsEvents(storage, dataKey, events)) {
        error = "cannot read " + storage.file("eventsr.db").string();
        return false;
    }
    out = make(events, insight, stampUtc, content);
    return true;
}

}  // namespace velmora
