/*
 * Runs one publish against a calendar collection. It lists the server's ETags, checks that the
 * collection is a calendar, and asks PlanPublish for one action per item. Each PUT or DELETE is
 * then sent with an ETag precondition, and every success is recorded into a copy of the saved
 * state. A failed request or a stop request ends the run, keeping what the steps before it
 * recorded; ProblemText words the failure for the user.
 */
#include "caldav/Publisher.h"

#include "caldav/CalendarDiscovery.h"

namespace velmora::caldav {

QString ProblemText(const HttpReply& reply, const QByteArray& method, const QUrl& url) {
    // User info is removed, so a user name in the URL stays out of the message.
    const QString where = url.toDisplayString(QUrl::RemoveUserInfo);
    // Checked before the status: a refused certificate also gives status 0, and this message
    // replaces the connection one.
    if (!reply.untrustedCertificate.isEmpty())
        return QStringLiteral(
                   "the certificate of %1 is not trusted (SHA-256 fingerprint %2); if this is your own "
                   "server and that is its certificate, trust it (publish --trust-certificate %2, or the "
                   "Calendar server settings)")
            .arg(url.host(), reply.untrustedCertificate);
    switch (reply.status) {
        case 0:
            return QStringLiteral("cannot reach the server %1: %2").arg(url.host(), reply.networkError);
        case 401:
            return QStringLiteral("the server %1 refused the user name or password").arg(url.host());
        case 404:
            return QStringLiteral("there is no calendar at %1").arg(where);
        case 403:
        // 403, 405 and 501 share one message asking whether the collection may be written.
        case 405:
        case 501:
            return QStringLiteral("the server refused %1 on %2 (HTTP %3): is this a calendar you may write to?")
                .arg(QString::fromLatin1(method), where)
                .arg(reply.status);
        default:
            return QStringLiteral("the server answered %1 on %2 with HTTP %3")
                .arg(QString::fromLatin1(method), where)
                .arg(reply.status);
    }
}

PublishOutcome Publish(CalDavClient& client, const QUrl& collection, const std::vector<PublishItem>& items,
                       const PublishState& state, bool force, const std::atomic<bool>* stop) {
    PublishOutcome out;
    // The full URL string keys the state: another spelling of the same calendar counts as another
    // calendar.
    const std::string url = collection.toString().toStdString();
    out.state = state;
    if (out.state.url != url) {
        // What was sent to another calendar says nothing about this one.
        out.state = PublishState{};
        out.state.url = url;
    }
    std::map<std::string, std::string> etags;
    bool isCalendar = false;
    const HttpReply listed = client.ListEtags(collection, etags, isCalendar);
    // A 2xx that does not show a calendar gets the list of calendars found there; any other status
    // gets ProblemText.
    if (listed.status != 207 || !isCalendar) {
        // Items are never put into a collection that is not a calendar (a principal, a
        // server's root): the calendars found there are named instead.
        out.error = listed.status >= 200 && listed.status < 300 ? NotACalendarText(client, collection)
                                                                : ProblemText(listed, "PROPFIND", collection);
        out.untrustedCertificate = listed.untrustedCertificate;
        // The caller's state is returned as it was, even after a URL change, so stateChanged stays
        // false and nothing is written.
        out.state = state;
        return out;
    }
    // Planning works from a fixed copy while out.state is updated in the loop.
    const PublishState before = out.state;
    for (const PublishAction& a : PlanPublish(items, before, etags, force)) {
        // Checked before each action, so a stop keeps every request already finished.
        if (stop && stop->load()) {
            out.error = QStringLiteral("publishing was stopped");
            break;
        }
        const QUrl target = CalDavClient::Member(collection, a.resource);
        QByteArray method;
        HttpReply reply;
        switch (a.step) {
            case PublishStep::Unchanged:
                ++out.counts.unchanged;
                continue;
            case PublishStep::Forget:
                // Forget only drops the entry from the state, recording it with an empty ETag, and
                // sends nothing.
                RecordOutcome(out.state, a, {});
                continue;
            case PublishStep::Conflict:
                ++out.counts.conflicts;
                out.conflicts.push_back({a.uid, a.reason});
                continue;
            case PublishStep::Create:
            case PublishStep::Change: {
                method = "PUT";
                QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "text/calendar; charset=utf-8"}};
                // If-None-Match: * makes the PUT fail with 412 when a resource of that name
                // exists. If-Match carries the ETag the plan expects, so an edit on the server
                // fails the same way.
                if (a.step == PublishStep::Create)
                    headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
                else
                    headers.append(qMakePair(QByteArray("If-Match"), QByteArray::fromStdString(a.ifMatch)));
                reply = client.Send(method, target, headers, QByteArray::fromStdString(a.item->body));
                break;
            }
            case PublishStep::Delete:
                method = "DELETE";
                reply = client.Send(method, target, {{"If-Match", QByteArray::fromStdString(a.ifMatch)}});
                break;
        }
        // A 412 is a conflict, not an error: the run goes on and the state keeps its old entry.
        if (reply.status == 412) {
            // Someone changed or made it between the listing and this request.
            ++out.counts.conflicts;
            out.conflicts.push_back({a.uid, "changed on the server"});
            continue;
        }
        // A DELETE of something already gone counts as done.
        if (a.step == PublishStep::Delete && reply.status == 404) reply.status = 204;  // gone already
        if (reply.status < 200 || reply.status >= 300) {
            out.error = ProblemText(reply, method, target);
            out.untrustedCertificate = reply.untrustedCertificate;
            break;
        }
        QByteArray etag = reply.etag;
        // A DELETE needs no ETag afterwards.
        if (a.step != PublishStep::Delete && etag.isEmpty()) {
            // Without the server's ETag the next run could not tell its copy from an edit.
            const HttpReply asked = client.Etag(target, etag);
            if (asked.status != 207 || etag.isEmpty()) {
                out.error = QStringLiteral("the server did not tell the ETag of %1").arg(target.toDisplayString());
                // The step is still recorded and counted, with an empty ETag, and the run then
                // stops.
                etag.clear();
            }
        }
        RecordOutcome(out.state, a, etag.toStdString());
        if (a.step == PublishStep::Create)
            ++out.counts.created;
        else if (a.step == PublishStep::Change)
            ++out.counts.changed;
        else
            ++out.counts.deleted;
        if (!out.error.isEmpty()) break;
    }
    // Compared with the caller's state, so a changed URL alone counts as something to write.
    out.stateChanged = !(out.state == state);
    return out;
}

}  // namespace velmora::caldav
