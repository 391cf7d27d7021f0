#pragma once
// What a publish does to each item: the comparison of the items now, the state of what
// was sent before and the ETags the server lists. Nothing the server holds is
// overwritten or deleted unless it is as this folder left it, or the user forces it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/publish/PublishItems.h"
#include "core/publish/PublishState.h"

namespace velmora {

enum class PublishStep {
    Create,     // PUT with If-None-Match: *
    Change,     // PUT with If-Match: ifMatch
    Delete,     // DELETE with If-Match: ifMatch
    Unchanged,  // nothing sent
    Forget,     // gone here and on the server: dropped from the state, nothing sent
    Conflict,   // the server's copy is not what this folder sent: left alone, reported
};

struct PublishAction {
    PublishStep step = PublishStep::Unchanged;
    std::string uid;
    std::string resource;
    std::string ifMatch;
    const PublishItem* item = nullptr;  // for Create and Change
    std::string reason;                 // for Conflict
};

// serverEtags: the ETag of each resource (by name) of the collection. force: a copy
// changed on the server is replaced or deleted instead of reported.
std::vector<PublishAction> PlanPublish(const std::vector<PublishItem>& items, const PublishState& state,
                                       const std::map<std::string, std::string>& serverEtags, bool force);

// The state after one action succeeded (etag: what the server gave a PUT).
void RecordOutcome(PublishState& state, const PublishAction& action, const std::string& etag);

struct PublishCounts {
    int created = 0, changed = 0, deleted = 0, unchanged = 0, conflicts = 0;
};

}  // namespace velmora
