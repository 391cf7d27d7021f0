// The entry of libvelmora_publish.so (see PublishModule.h): the table of what the
// desktop program calls in it. Built into the module only, never into velmora_caldav.
#include "caldav/PublishModule.h"

#include "caldav/Publisher.h"
#include "caldav/ServerPassword.h"
#include "caldav/ServerUrl.h"
#include "core/export/CalendarIcs.h"

namespace velmora::caldav {
namespace {

PublishOutcome PublishWith(const QString& user, const QString& password, const QString& trustedFingerprint,
                           const QUrl& collection, const std::vector<PublishItem>& items, const PublishState& state,
                           bool force, const std::atomic<bool>* stop) {
    CalDavClient client(user, password, trustedFingerprint);
    return Publish(client, collection, items, state, force, stop);
}

const PublishModule kModule{
    kPublishModuleVersion, &CollectionUrl,    &ServerKey,   &ReadServerPassword,
    &SaveServerPassword,   &MakePublishItems, &CalendarIcs, &PublishWith,
};

}  // namespace
}  // namespace velmora::caldav

extern "C" Q_DECL_EXPORT const velmora::caldav::PublishModule* velmora_publish_module() {
    return &velmora::caldav::kModule;
}
