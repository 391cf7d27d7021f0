#pragma once
// The calendar server's password in the desktop's secret store (Secret Service or
// KWallet through QtKeychain), one entry per user and calendar URL. Never in Calendar.ini.
#include <QString>

namespace velmora::caldav {

// False with the reason when there is none or the store cannot be reached.
bool ReadServerPassword(const QString& url, const QString& user, QString& password, QString& error);
// Empty on success, else the reason.
QString SaveServerPassword(const QString& url, const QString& user, const QString& password);

}  // namespace velmora::caldav
