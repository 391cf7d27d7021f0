#pragma once
// The calendar URL a user gives: HTTPS, or plain HTTP to this computer only.
#include <QString>
#include <QUrl>

namespace velmora::caldav {

// The collection's URL with a trailing slash; empty with error set when it cannot be used.
QUrl CollectionUrl(const QString& text, QString& error);
// True for 127.0.0.1 (any of 127/8), ::1 and localhost.
bool IsLoopbackHost(const QString& host);
// "host:port", the key of a server's trusted certificate.
QString ServerKey(const QUrl& url);

}  // namespace velmora::caldav
