#pragma once
// The publishing library (caldav/PublishModule.h), loaded at its first use: the first
// publish, the calendar-server settings, an iCalendar export.
#include <QString>

#include "caldav/PublishModule.h"

namespace velmora::gui {

// The library's table, loaded once per process (on the window's thread); null, with why
// set, when it cannot be loaded, and then asked again at the next use.
const caldav::PublishModule* LoadPublishModule(QString& why);

// Looks in folder first: for programs that do not live beside the library (the tests).
void AddPublishModuleFolder(const QString& folder);

}  // namespace velmora::gui
