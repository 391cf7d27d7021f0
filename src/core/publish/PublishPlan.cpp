/*
 * Builds one action per item from the local items, the recorded state of what was sent and the
 * server's ETag list, then one per UID the state still lists but the items no longer hold. Each
 * action's item points into the items vector, which must therefore outlive the plan. RecordOutcome
 * is applied after each action succeeds, so the state that the next PlanPublish reads reflects
 * what the server now holds.
 */
#include "core/publish/PublishPlan.h"

#include <set>

namespace velmora {
namespace {

std::optional<std::string> Lookup(const std::map<std::string, std::string>& m, const std::string& key) {
    const auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::vector<PublishAction> PlanPublish(const std::vector<PublishItem>& items, const PublishState& state,
                                       const std::map<std::string, std::string>& serverEtags, bool force) {
    std::vector<PublishAction> plan;
    std::set<std::string> local;
    for (const PublishItem& item : items) {
        local.insert(item.uid);
        PublishAction a;
        a.uid = item.uid;
        a.resource = item.resource;
        a.item = &item;
        const auto sent = state.items.find(item.uid);
        // The state is looked up by UID, the server list by resource name.
        const std::optional<std::string> server = Lookup(serverEtags, item.resource);
        if (!server) {
            // New, or deleted on the server since: sent (again) only where nothing is.
            a.step = PublishStep::Create;
        } else if (sent == state.items.end() || *server != sent->second.etag) {
            if (force) {
                a.step = PublishStep::Change;
                a.ifMatch = *server;
            } else {
                a.step = PublishStep::Conflict;
                a.reason =
                    sent == state.items.end() ? "already on the server, not sent from here" : "changed on the server";
            }
        } else if (sent->second.hash == item.hash) {
            a.step = PublishStep::Unchanged;
        } else {
            a.step = PublishStep::Change;
            a.ifMatch = sent->second.etag;
        }
        plan.push_back(std::move(a));
    }
    for (const auto& [uid, sent] : state.items) {
        if (local.count(uid)) continue;
        PublishAction a;
        a.uid = uid;
        // No local item exists for these, so the name is rebuilt from the UID and item stays null.
        a.resource = ResourceName(uid);
        const std::optional<std::string> server = Lookup(serverEtags, a.resource);
        if (!server) {
            a.step = PublishStep::Forget;
        } else if (*server != sent.etag && !force) {
            a.step = PublishStep::Conflict;
            a.reason = "changed on the server";
        } else {
            a.step = PublishStep::Delete;
            a.ifMatch = *server;
        }
        plan.push_back(std::move(a));
    }
    return plan;
}

void RecordOutcome(PublishState& state, const PublishAction& action, const std::string& etag) {
    switch (action.step) {
        case PublishStep::Create:
        case PublishStep::Change:
            // Only Create and Change actions come from the first loop, which is where item is set,
            // so the dereference has an item.
            state.items[action.uid] = PublishedItem{etag, action.item->hash};
            break;
        case PublishStep::Delete:
        case PublishStep::Forget:
            state.items.erase(action.uid);
            break;
        case PublishStep::Unchanged:
        case PublishStep::Conflict:
            break;
    }
}

}  // namespace velmora
