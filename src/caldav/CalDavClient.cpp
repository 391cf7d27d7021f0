/*
 * Talks WebDAV/CalDAV one request at a time. Send adds the stored Basic authorization, counts the
 * request by method, and blocks in a local event loop until the reply finishes, checking any TLS
 * error against the trusted fingerprint. ListEtags, Propfind and Etag are PROPFINDs built on Send
 * whose 207 bodies go through ParseMultiStatus. ParseMultiStatus is a flat stream parse that keeps
 * a stack of element names and fills one DavResponse per response element. Member and Fingerprint
 * are pure helpers for resource URLs and certificate names.
 */
#include "caldav/CalDavClient.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QXmlStreamReader>

namespace velmora::caldav {
namespace {

// Transfer timeout per request: 30 s without progress aborts it, which ends as status 0 with a
// network error.
constexpr int kTimeoutMs = 30000;

// Asks only for getetag and resourcetype: enough to key members by ETag and to tell whether the
// collection is a calendar.
const QByteArray kListBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/></d:prop></d:propfind>\n";

// The last segment of an href, decoded; empty for a collection ("…/").
QString MemberName(const QString& href) {
    // The path is decoded, so a member sent as a%20b.ics is keyed as "a b.ics".
    const QString path = QUrl(href).path(QUrl::FullyDecoded);
    if (path.endsWith(QLatin1Char('/'))) return {};
    return path.section(QLatin1Char('/'), -1);
}

}  // namespace

std::vector<DavResponse> ParseMultiStatus(const QByteArray& xml) {
    std::vector<DavResponse> out;
    QXmlStreamReader r(xml);
    QStringList stack;
    QString text;
    const QLatin1String dav("DAV:"), caldav("urn:ietf:params:xml:ns:caldav");
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Elements outside the DAV: and CalDAV namespaces are pushed as empty names, so they
            // never match a property, yet the stack stays balanced.
            const bool known = r.namespaceUri() == dav || r.namespaceUri() == caldav;
            stack.append(known ? r.name().toString() : QString());
            // Starting a child clears the text, so an end tag sees only its own innermost text.
            text.clear();
            // Each response element opens a new entry, and later properties are written into the
            // last one.
            if (stack.last() == QLatin1String("response")) out.emplace_back();
        } else if (r.isCharacters()) {
            text += r.text();
        } else if (r.isEndElement() && !stack.isEmpty()) {
            const QString name = stack.takeLast();
            const QString parent = stack.isEmpty() ? QString() : stack.last();
            // End tags met before any response element are dropped.
            if (out.empty()) continue;
            DavResponse& d = out.back();
            const QString value = text.trimmed();
            // An href is told apart by its parent: the response's own, or the one inside
            // current-user-principal or calendar-home-set.
            if (name == QLatin1String("href")) {
                if (parent == QLatin1String("response"))
                    d.href = value;
                else if (parent == QLatin1String("current-user-principal"))
                    d.principal = value;
                else if (parent == QLatin1String("calendar-home-set"))
                    d.home = value;
            } else if (name == QLatin1String("getetag")) {
                d.etag = value;
            } else if (name == QLatin1String("displayname")) {
                d.displayName = value;
            } else if (name == QLatin1String("calendar") && parent == QLatin1String("resourcetype")) {
                // The flag is set only by a calendar element directly under resourcetype.
                d.calendar = true;
            }
            text.clear();
        }
    }
    return out;
}

// Lower-cased to match what Fingerprint produces, so an upper-case fingerprint still matches.
CalDavClient::CalDavClient(const QString& user, const QString& password, QString trustedFingerprint)
    : trusted_(std::move(trustedFingerprint).toLower()) {
    // Sent with every request: the server asks once per connection otherwise, and a
    // wrong password must come back as a 401, not as a prompt.
    authorization_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    // The password goes with every request: never to another server or scheme.
    manager_.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QUrl CalDavClient::Member(const QUrl& collection, const std::string& name) {
    QUrl url = collection;
    // The name is appended to the decoded path and set in DecodedMode, so it is encoded once. The
    // collection path needs a trailing '/': /cal/ with x.ics gives /cal/x.ics.
    url.setPath(collection.path(QUrl::FullyDecoded) + QString::fromStdString(name), QUrl::DecodedMode);
    return url;
}

QString CalDavClient::Fingerprint(const QByteArray& der) {
    // toHex(':') gives lower-case pairs such as ab:01:ff.
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':'));
}

HttpReply CalDavClient::Send(const QByteArray& method, const QUrl& url,
                             const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Authorization", authorization_);
    request.setRawHeader("User-Agent", "Velmora");
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    // Counted before sending, so a request that fails still counts.
    ++sent_[method];
    QNetworkReply* reply = manager_.sendCustomRequest(request, method, body);
    HttpReply out;
    // The handler captures out and reply by reference and runs only while the loop below waits,
    // before Send returns.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
        const QString fingerprint = Fingerprint(reply->sslConfiguration().peerCertificate().toDer());
        // An empty trusted value trusts nothing. A refused certificate's fingerprint is kept in
        // the reply for the message.
        if (!trusted_.isEmpty() && fingerprint == trusted_) {
            reply->ignoreSslErrors(errors);
        } else {
            out.untrustedCertificate = fingerprint;
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has already finished, its finished signal came before the connect and the loop
    // would never quit. User input is held back while waiting.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.etag = reply->rawHeader("ETag");
    out.body = reply->readAll();
    // Status 0 means no HTTP answer (refused certificate, timeout, unreachable host), and the
    // reason is kept as text.
    if (out.status == 0) out.networkError = reply->errorString();
    // deleteLater: the reply is freed once control returns to an event loop.
    reply->deleteLater();
    return out;
}

HttpReply CalDavClient::ListEtags(const QUrl& collection, std::map<std::string, std::string>& etags, bool& isCalendar) {
    HttpReply reply =
        Send("PROPFIND", collection, {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, kListBody);
    // Only a 207 is parsed; for any other status, etags and isCalendar are left as the caller
    // passed them.
    if (reply.status != 207) return reply;
    etags.clear();
    isCalendar = false;
    const QString self = collection.path(QUrl::FullyDecoded);
    for (const DavResponse& d : ParseMultiStatus(reply.body)) {
        const QString name = MemberName(d.href);
        // Only named members that carry an ETag are listed; the collection's own entry has an
        // empty name.
        if (!name.isEmpty() && !d.etag.isEmpty()) etags[name.toStdString()] = d.etag.toStdString();
        // The collection's own entry is matched by resolved path, so an absolute path and a full
        // URL both match.
        if (name.isEmpty() && collection.resolved(QUrl(d.href)).path(QUrl::FullyDecoded) == self)
            isCalendar = d.calendar;
    }
    return reply;
}

HttpReply CalDavClient::Propfind(const QUrl& url, const QByteArray& depth, const QByteArray& props,
                                 std::vector<DavResponse>& out) {
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>" +
        props + "</d:prop></d:propfind>\n";
    HttpReply reply =
        Send("PROPFIND", url, {{"Depth", depth}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
    // Any status other than 207 leaves out empty.
    out = reply.status == 207 ? ParseMultiStatus(reply.body) : std::vector<DavResponse>{};
    return reply;
}

HttpReply CalDavClient::Etag(const QUrl& resource, QByteArray& etag) {
    HttpReply reply =
        Send("PROPFIND", resource, {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}, kListBody);
    if (reply.status != 207) return reply;
    const auto found = ParseMultiStatus(reply.body);
    // Depth 0 answers for the resource alone: the first entry's ETag, or empty if none came.
    etag = found.empty() ? QByteArray() : found.front().etag.toUtf8();
    return reply;
}

}  // namespace velmora::caldav
