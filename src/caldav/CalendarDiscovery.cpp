/*
 * Finds a user's calendars from any URL on the server by three PROPFINDs in order. First it asks
 * current-user-principal at the start URL, or else at /.well-known/caldav on the same host. Then
 * it asks the principal for calendar-home-set, and finally lists the home's children at depth 1,
 * keeping those whose resourcetype is a calendar. Each href is resolved against the URL it came
 * from, and an empty answer at any step ends with no calendars.
 */
#include "caldav/CalendarDiscovery.h"

namespace velmora::caldav {
namespace {

QString Principal(CalDavClient& client, const QUrl& url) {
    std::vector<DavResponse> found;
    // The status is not checked: a failed request leaves found empty and the principal unknown.
    client.Propfind(url, "0", "<d:current-user-principal/>", found);
    for (const DavResponse& d : found)
        if (!d.principal.isEmpty()) return d.principal;
    return {};
}

}  // namespace

std::vector<FoundCalendar> FindCalendars(CalDavClient& client, const QUrl& start) {
    std::vector<FoundCalendar> calendars;
    QString principal = Principal(client, start);
    if (principal.isEmpty()) {
        QUrl wellKnown = start;
        // Only the path is replaced; the scheme, host and port stay those of start.
        wellKnown.setPath(QStringLiteral("/.well-known/caldav"));
        principal = Principal(client, wellKnown);
    }
    if (principal.isEmpty()) return calendars;
    const QUrl principalUrl = start.resolved(QUrl(principal));
    std::vector<DavResponse> found;
    client.Propfind(principalUrl, "0", "<c:calendar-home-set/>", found);
    QString home;
    for (const DavResponse& d : found)
        if (!d.home.isEmpty()) home = d.home;
    if (home.isEmpty()) return calendars;
    const QUrl homeUrl = principalUrl.resolved(QUrl(home));
    client.Propfind(homeUrl, "1", "<d:resourcetype/><d:displayname/>", found);
    for (const DavResponse& d : found)
        if (d.calendar) calendars.push_back({homeUrl.resolved(QUrl(d.href)), d.displayName});
    return calendars;
}

QString NotACalendarText(CalDavClient& client, const QUrl& url) {
    QString text = QStringLiteral("%1 is not a calendar").arg(url.toDisplayString());
    const std::vector<FoundCalendar> calendars = FindCalendars(client, url);
    // With nothing found, the message asks for the calendar's own URL instead of listing any.
    if (calendars.empty()) return text + QStringLiteral("; give the URL of the calendar itself");
    text += QStringLiteral("; your calendars there:");
    for (const FoundCalendar& c : calendars) {
        text += QLatin1Char(' ') + c.url.toDisplayString();
        if (!c.name.isEmpty()) text += QStringLiteral(" (%1)").arg(c.name);
    }
    return text;
}

}  // namespace velmora::caldav
