#pragma once
// One publishing run: lists what the server holds, sends what changed and records in
// the state what the server accepted. The local data is never written; the state file
// is written by the caller, and only when something was sent.
#include <QString>
#include <QUrl>
#include <atomic>
#include <string>
#include <vector>

#include "caldav/CalDavClient.h"
#include "caldav/PublishOutcome.h"
#include "core/publish/PublishPlan.h"

namespace velmora::caldav {

// stop: when set (from another thread), no further request is sent and the run ends
// with what it did so far.
PublishOutcome Publish(CalDavClient& client, const QUrl& collection, const std::vector<PublishItem>& items,
                       const PublishState& state, bool force, const std::atomic<bool>* stop = nullptr);

// The message a user understands for an answer that is not success.
QString ProblemText(const HttpReply& reply, const QByteArray& method, const QUrl& url);

}  // namespace velmora::caldav
