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

constexpr int kTimeoutMs = 30000;

const QByteArray kListBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop></d:propfind>\n";

// The last segment of an href, decoded; empty for a collection ("…/").
QString MemberName(const QString& href) {
    const QString path = QUrl(href).path(QUrl::FullyDecoded);
    if (path.endsWith(QLatin1Char('/'))) return {};
    return path.section(QLatin1Char('/'), -1);
}

// href -> getetag of a 207 Multi-Status body (only propstats with a 200 status).
std::map<QString, QString> ParseMultiStatus(const QByteArray& xml) {
    std::map<QString, QString> out;
    QXmlStreamReader r(xml);
    QString href, etag;
    while (!r.atEnd()) {
        r.readNext();
        if (r.namespaceUri() != QLatin1String("DAV:")) continue;
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("response")) {
                href.clear();
                etag.clear();
            } else if (r.name() == QLatin1String("href")) {
                href = r.readElementText().trimmed();
            } else if (r.name() == QLatin1String("getetag")) {
                etag = r.readElementText().trimmed();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("response")) {
            if (!href.isEmpty() && !etag.isEmpty()) out[href] = etag;
        }
    }
    return out;
}

}  // namespace

CalDavClient::CalDavClient(QString user, QString password, QString trustedFingerprint)
    : trusted_(std::move(trustedFingerprint).toLower()) {
    // Sent with every request: the server asks once per connection otherwise, and a
    // wrong password must come back as a 401, not as a prompt.
    authorization_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    // The password goes with every request: never to another server or scheme.
    manager_.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QUrl CalDavClient::Member(const QUrl& collection, const std::string& name) {
    QUrl url = collection;
    url.setPath(collection.path(QUrl::FullyDecoded) + QString::fromStdString(name), QUrl::DecodedMode);
    return url;
}

QString CalDavClient::Fingerprint(const QByteArray& der) {
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':'));
}

HttpReply CalDavClient::Send(const QByteArray& method, const QUrl& url,
                             const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Authorization", authorization_);
    request.setRawHeader("User-Agent", "Velmora");
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    ++sent_[method];
    QNetworkReply* reply = manager_.sendCustomRequest(request, method, body);
    HttpReply out;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
        const QString fingerprint = Fingerprint(reply->sslConfiguration().peerCertificate().toDer());
        if (!trusted_.isEmpty() && fingerprint == trusted_) {
            reply->ignoreSslErrors(errors);
        } else {
            out.untrustedCertificate = fingerprint;
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.etag = reply->rawHeader("ETag");
    out.body = reply->readAll();
    if (out.status == 0) out.networkError = reply->errorString();
    reply->deleteLater();
    return out;
}

HttpReply CalDavClient::ListEtags(const QUrl& collection, std::map<std::string, std::string>& etags) {
    HttpReply reply = Send("PROPFIND", collection,
                           {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, kListBody);
    if (reply.status != 207) return reply;
    etags.clear();
    for (const auto& [href, etag] : ParseMultiStatus(reply.body)) {
        const QString name = MemberName(href);
        if (!name.isEmpty()) etags[name.toStdString()] = etag.toStdString();
    }
    return reply;
}

HttpReply CalDavClient::Etag(const QUrl& resource, QByteArray& etag) {
    HttpReply reply = Send("PROPFIND", resource,
                           {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}, kListBody);
    if (reply.status != 207) return reply;
    const auto found = ParseMultiStatus(reply.body);
    etag = found.empty() ? QByteArray() : found.begin()->second.toUtf8();
    return reply;
}

}  // namespace velmora::caldav
