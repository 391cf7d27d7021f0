#pragma once
// Publishing and the iCalendar writing, as the desktop program reaches them: a library of
// their own (libvelmora_publish.so, installed with the program) loaded at the first
// publish, calendar-server setting or iCalendar export, so that the start loads neither
// Qt Network (with Kerberos and the proxy library), nor libical, nor QtKeychain.
// velmora-cli links the same code directly.
//
// Only values cross: the program reads the folder itself and keeps every file it writes,
// so no storage object (nor its locks) is ever shared with the library's own copy of the core.
#include <QString>
#include <QUrl>
#include <atomic>
#include <string>
#include <vector>

#include "caldav/PublishOutcome.h"
#include "core/export/IcsEvents.h"
#include "core/publish/PublishItems.h"

namespace velmora::caldav {

// The library's base name and its one exported function, which returns the table below.
inline constexpr const char* kPublishModuleName = "velmora_publish";
inline constexpr const char* kPublishModuleEntry = "velmora_publish_module";
// Raised whenever the table changes: a library of another build is refused, not called.
inline constexpr int kPublishModuleVersion = 1;

struct PublishModule {
    int version = kPublishModuleVersion;
    // ServerUrl.h
    QUrl (*collectionUrl)(const QString& text, QString& error);
    QString (*serverKey)(const QUrl& url);
    // ServerPassword.h
    bool (*readServerPassword)(const QString& url, const QString& user, QString& password, QString& error);
    QString (*saveServerPassword)(const QString& url, const QString& user, const QString& password);
    // The items a publish sends (MakePublishItems) and the whole calendar (CalendarIcs).
    PublishItemMaker makePublishItems;
    CalendarWriter calendarIcs;
    // One run against the server (Publish with a CalDavClient of these credentials).
    PublishOutcome (*publish)(const QString& user, const QString& password, const QString& trustedFingerprint,
                              const QUrl& collection, const std::vector<PublishItem>& items, const PublishState& state,
                              bool force, const std::atomic<bool>* stop);
};

using PublishModuleEntry = const PublishModule* (*)();

}  // namespace velmora::caldav
