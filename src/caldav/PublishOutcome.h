#pragma once
// What one publishing run did: plain values, so that the program reads them without
// the network code (which it loads only to publish).
#include <QString>
#include <string>
#include <vector>

#include "core/publish/PublishPlan.h"
#include "core/publish/PublishState.h"

namespace velmora::caldav {

struct PublishConflict {
    std::string uid;
    std::string reason;
};

struct PublishOutcome {
    PublishCounts counts;
    std::vector<PublishConflict> conflicts;
    PublishState state;            // the state to keep: the old one with what succeeded
    bool stateChanged = false;     // anything to write
    QString error;                 // empty: every step was done (conflicts are no error)
    QString untrustedCertificate;  // with error: the fingerprint the user may choose to trust
};

}  // namespace velmora::caldav
