/*
 * Checks and normalizes the calendar URL a user types, and derives the key under which a server's
 * trusted certificate is filed. CollectionUrl accepts https to any host and http only when
 * IsLoopbackHost accepts the host. It also refuses a user name or password inside the URL and
 * appends the trailing slash a collection path needs.
 */
#include "caldav/ServerUrl.h"

#include <QHostAddress>

namespace velmora::caldav {

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl CollectionUrl(const QString& text, QString& error) {
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (text.trimmed().isEmpty()) {
        error = QStringLiteral("no calendar URL given");
        return {};
    }
    if (!url.isValid() || url.host().isEmpty()) {
        error = QStringLiteral("\"%1\" is not a calendar URL").arg(text.trimmed());
        return {};
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        // Passwords and cycle days never cross a network in plain text.
        if (!IsLoopbackHost(url.host())) {
            error = QStringLiteral("%1 is not on this computer: use https://").arg(url.host());
            return {};
        }
    } else if (scheme != QLatin1String("https")) {
        error = QStringLiteral("the calendar URL must start with https://");
        return {};
    }
    if (!url.userInfo().isEmpty()) {
        error = QStringLiteral("give the user name on its own, not in the URL");
        return {};
    }
    if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

QString ServerKey(const QUrl& url) {
    const int port = url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
    return url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

}  // namespace velmora::caldav
