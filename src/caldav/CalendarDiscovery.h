#pragma once
// The user's calendars found from a URL that is not one (the server's address, the
// principal): through the principal (current-user-principal, or /.well-known/caldav)
// and its calendar-home-set. Publishing never picks one by itself: they are named to the
// user, who chooses.
#include <QString>
#include <QUrl>
#include <vector>

#include "caldav/CalDavClient.h"

namespace velmora::caldav {

struct FoundCalendar {
    QUrl url;
    QString name;
};

std::vector<FoundCalendar> FindCalendars(CalDavClient& client, const QUrl& start);

// "<url> is not a calendar", with the calendars found there, for a message.
QString NotACalendarText(CalDavClient& client, const QUrl& url);

}  // namespace velmora::caldav
