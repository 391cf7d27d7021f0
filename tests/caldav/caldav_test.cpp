// The calendar URLs a user may give (HTTPS anywhere, plain HTTP only to this computer), and
// the WebDAV answers read from a server.
#include <gtest/gtest.h>

#include "caldav/CalDavClient.h"
#include "caldav/ServerUrl.h"

namespace velmora::caldav {
namespace {

// Each case expects either the normalised URL with an empty error or an empty URL with the
// refusal's text. A missing trailing slash is added, spaces are trimmed and the host is
// lowercased. Any 127.x address and [::1] pass as this computer. A LAN address, a name that merely
// begins with localhost and an IPv4-mapped address do not.
TEST(CollectionUrl, HttpsAnywherePlainHttpOnlyToThisComputer) {
    const struct {
        const char* given;
        const char* url;    // empty: refused
        const char* error;  // with a refusal
    } cases[] = {
        {"https://cloud.example.org/remote.php/dav/calendars/a/c",
         "https://cloud.example.org/remote.php/dav/calendars/a/c/", ""},
        {" https://dav.example/c/ ", "https://dav.example/c/", ""},
        {"http://127.0.0.1:5232/alice/cal/", "http://127.0.0.1:5232/alice/cal/", ""},
        {"http://127.0.0.2/x/", "http://127.0.0.2/x/", ""},
        {"http://[::1]:5232/x/", "http://[::1]:5232/x/", ""},
        {"http://LocalHost/x/", "http://localhost/x/", ""},
        {"http://192.168.1.2/x/", "", "192.168.1.2 is not on this computer: use https://"},
        {"http://localhost.example.org/x/", "", "localhost.example.org is not on this computer: use https://"},
        {"http://[::ffff:10.0.0.1]/x/", "", "::ffff:10.0.0.1 is not on this computer: use https://"},
        {"ftp://dav.example/c/", "", "the calendar URL must start with https://"},
        {"https://alice:pw@dav.example/c/", "", "give the user name on its own, not in the URL"},
        {"dav.example/c", "", "\"dav.example/c\" is not a calendar URL"},
        {"", "", "no calendar URL given"},
    };
    // Both results are checked for every case, so an accepted URL must also leave the error empty.
    for (const auto& c : cases) {
        QString error;
        const QUrl url = CollectionUrl(QString::fromUtf8(c.given), error);
        EXPECT_EQ(url.toString().toStdString(), c.url) << c.given;
        EXPECT_EQ(error.toStdString(), c.error) << c.given;
    }
    // ServerKey lowercases the host and adds the scheme's default port 443 when none is given; an
    // explicit port stays.
    EXPECT_EQ(ServerKey(QUrl("https://Dav.Example/c/")).toStdString(), "dav.example:443");
    EXPECT_EQ(ServerKey(QUrl("https://dav.example:8443/c/")).toStdString(), "dav.example:8443");
}

}  // namespace
}  // namespace velmora::caldav

namespace velmora::caldav {
namespace {

// Servers write the same answer with other prefixes; an href inside a property is not
// the response's own.
TEST(MultiStatus, PropertiesWhateverThePrefixes) {
    // There are three responses: a home whose principal and home-set hrefs sit inside properties,
    // a calendar collection, and an event marked with a calendar element of an unrelated
    // namespace.
    const QByteArray xml =
        "<?xml version=\"1.0\"?>\n"
        "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" xmlns:x=\"http://example/\">"
        "<response><href>/dav/alice/</href><propstat><prop>"
        "<current-user-principal><href>/principals/alice/</href></current-user-principal>"
        "<C:calendar-home-set><href>/dav/alice/</href></C:calendar-home-set>"
        "<resourcetype><collection/></resourcetype></prop></propstat></response>"
        "<response><href>/dav/alice/cycle/</href><propstat><prop><displayname>Cycle</displayname>"
        "<resourcetype><collection/><C:calendar/></resourcetype></prop></propstat></response>"
        "<response><href>/dav/alice/cycle/event-1%40velmora.ics</href><propstat><prop>"
        "<getetag>\"e1\"</getetag><x:calendar/></prop></propstat></response>"
        "</multistatus>";
    const std::vector<DavResponse> r = ParseMultiStatus(xml);
    ASSERT_EQ(r.size(), 3u);
    // The response's href is its direct child; the hrefs inside current-user-principal and
    // calendar-home-set land in principal and home instead.
    EXPECT_EQ(r[0].href.toStdString(), "/dav/alice/");
    EXPECT_EQ(r[0].principal.toStdString(), "/principals/alice/");
    EXPECT_EQ(r[0].home.toStdString(), "/dav/alice/");
    // Its resourcetype holds only a collection, so it is not a calendar.
    EXPECT_FALSE(r[0].calendar);
    // C:calendar resolves to the CalDAV namespace through its prefix, so this one counts.
    EXPECT_TRUE(r[1].calendar);
    EXPECT_EQ(r[1].displayName.toStdString(), "Cycle");
    EXPECT_EQ(r[2].etag.toStdString(), "\"e1\"");
    EXPECT_FALSE(r[2].calendar) << "a calendar element of another namespace, outside resourcetype";
}

}  // namespace
}  // namespace velmora::caldav
