#pragma once
// A small WebDAV/CalDAV client on Qt Network: one request at a time, waited for in a
// local event loop, so it runs in velmora-cli and in a worker thread of the program alike.
// TLS is verified; a certificate the system does not trust passes only when its SHA-256
// fingerprint is the one the user trusted for that server.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <map>
#include <string>
#include <vector>

namespace velmora::caldav {

struct HttpReply {
    int status = 0;   // 0: no answer (networkError says why)
    QByteArray etag;  // the ETag header, as sent
    QByteArray body;
    QString networkError;          // the connection failed (no status)
    QString untrustedCertificate;  // the fingerprint of a certificate that was refused
};

// One <response> of a WebDAV Multi-Status answer, with the properties this client asks for.
struct DavResponse {
    QString href;
    QString etag;
    QString displayName;
    QString principal;      // current-user-principal
    QString home;           // calendar-home-set
    bool calendar = false;  // its resourcetype holds a CalDAV calendar
};
std::vector<DavResponse> ParseMultiStatus(const QByteArray& xml);

class CalDavClient {
public:
    CalDavClient(const QString& user, const QString& password, QString trustedFingerprint = {});

    HttpReply Send(const QByteArray& method, const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers,
                   const QByteArray& body = {});
    // PROPFIND of the collection's members: the ETag of each resource, by name, and
    // whether the collection itself is a calendar.
    HttpReply ListEtags(const QUrl& collection, std::map<std::string, std::string>& etags, bool& isCalendar);
    // A PROPFIND of the given properties (XML inside <d:prop>, prefixes d: and c:).
    HttpReply Propfind(const QUrl& url, const QByteArray& depth, const QByteArray& props,
                       std::vector<DavResponse>& out);
    // The ETag of one resource (for a server that does not send it with the PUT).
    HttpReply Etag(const QUrl& resource, QByteArray& etag);

    // Requests sent so far, by method ("PUT": 3).
    const std::map<QByteArray, int>& sent() const { return sent_; }

    // The member's URL in a collection.
    static QUrl Member(const QUrl& collection, const std::string& name);
    // The SHA-256 fingerprint as lower-case hex pairs joined by ':'.
    static QString Fingerprint(const QByteArray& derCertificate);

private:
    QNetworkAccessManager manager_;
    QByteArray authorization_;
    QString trusted_;
    std::map<QByteArray, int> sent_;
};

}  // namespace velmora::caldav
