// Publishing: the items and their hashes, the plan against the state and the server's
// ETags, and the state file's layout, journal and vault.
#include <gtest/gtest.h>

#include <fstream>

#include "core/check/IntegrityCheck.h"
#include "core/keys/KeyStore.h"
#include "core/publish/PublishPlan.h"
#include "core/publish/PublishSettings.h"
#include "core/storage/AtomicFile.h"
#include "core/vault/PasswordChange.h"
#include "core/vault/Vault.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Builds three 28-day cycles starting 5 Jan, 2 Feb and 2 Mar 2026, each with a last-day mark four
// days after its first day, read on 10 Mar 2026.
CycleInsight ThreeCycles() {
    std::vector<MarkPoint> marks;
    for (int i = 0; i < 3; ++i) {
        const DayNumber first = DateToDayNumber(Date{2026, 1, 5}) + 28 * i;
        marks.push_back({first, kFirstDay});
        marks.push_back({first + 4, kLastDay});
    }
    return MakeCycleInsight(marks, 12, {}, Date{2026, 3, 10});
}

// Record 3 gives the UID "event-3@velmora" checked below.
IcsEvent Weekly() {
    IcsEvent ev;
    ev.record = 3;
    ev.rec.firstDay = DateToDayNumber(Date{2026, 3, 2});
    ev.rec.frequency = "Weekly";
    ev.summary = "Yoga";
    return ev;
}

// Returns the text between "SUMMARY:", which is 8 characters long, and the next CRLF; the body
// must hold that property.
std::string Summary(const PublishItem& item) {
    const auto at = item.body.find("SUMMARY:");
    return item.body.substr(at + 8, item.body.find("\r\n", at) - at - 8);
}

TEST(PublishItems, DiscreetTitlesSwitchesAndAHashThatIgnoresTheTime) {
    PublishSettings s;
    const DateTime t1{Date{2026, 3, 10}, 8, 0, 0}, t2{Date{2026, 3, 11}, 9, 30, 0};
    // Default settings give discreet titles: a dot, with ?, + or ++ added for the forecast kinds,
    // while events keep their own summary.
    const auto items = MakePublishItems({Weekly()}, ThreeCycles(), t1, s.Content());
    std::map<std::string, std::string> titles;
    for (const PublishItem& i : items) {
        titles[i.uid] = Summary(i);
        EXPECT_EQ(i.resource, i.uid + ".ics");
        EXPECT_EQ(i.body.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
        EXPECT_EQ(i.body.find("BEGIN:VEVENT"), i.body.rfind("BEGIN:VEVENT")) << "one item per body";
    }
    EXPECT_EQ(titles.at("event-3@velmora"), "Yoga");
    EXPECT_EQ(titles.at("menstruation-20260105@velmora"), "\u25CF");
    EXPECT_EQ(titles.at("forecast-1-menstruation@velmora"), "\u25CF ?");
    EXPECT_EQ(titles.at("forecast-1-fertile@velmora"), "\u25CF +");
    EXPECT_EQ(titles.at("forecast-1-ovulation@velmora"), "\u25CF ++");
    // The count is one weekly event, one menstruation item per marked cycle (its UID taken from
    // the first day), and nine forecast items.
    EXPECT_EQ(items.size(), 1u + 3u + 9u);

    // The moment of building changes DTSTAMP only, and so not the hash; a title does.
    const auto later = MakePublishItems({Weekly()}, ThreeCycles(), t2, s.Content());
    ASSERT_EQ(later.size(), items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        EXPECT_NE(later[k].body, items[k].body);
        EXPECT_EQ(later[k].hash, items[k].hash) << items[k].uid;
    }
    IcsEvent renamed = Weekly();
    renamed.summary = "Pilates";
    EXPECT_NE(MakePublishItems({renamed}, ThreeCycles(), t1, s.Content())[0].hash, items[0].hash);

    // With events and forecast off only the three menstruation items remain, titled plainly. A
    // word set in the settings replaces the discreet title.
    s.plainTitles = true;
    s.events = false;
    s.forecast = false;
    const auto plain = MakePublishItems({Weekly()}, ThreeCycles(), t1, s.Content());
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(Summary(plain[0]), "Menstruation");
    s.plainTitles = false;
    s.word = "Tea";
    EXPECT_EQ(Summary(MakePublishItems({}, ThreeCycles(), t1, s.Content())[0]), "Tea");
}

// Every setting survives Save and Load, and no password is written to the file.
TEST(PublishSettings, KeptInCalendarIniAndNeverCutShort) {
    test::TempDir root;
    const fs::path ini = root / "Calendar.ini";
    PublishSettings s;
    s.url = "https://dav.example/cal/";
    s.user = "alice";
    s.forecast = false;
    s.plainTitles = true;
    s.word = "Tea";
    s.automatic = true;
    ASSERT_TRUE(s.Save(ini));
    const PublishSettings back = PublishSettings::Load(ini);
    EXPECT_EQ(std::tie(back.url, back.user, back.events, back.menstruation, back.forecast, back.plainTitles, back.word,
                       back.automatic),
              std::tie(s.url, s.user, s.events, s.menstruation, s.forecast, s.plainTitles, s.word, s.automatic));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(ini, text));
    EXPECT_EQ(text.find("password"), std::string::npos);
    EXPECT_EQ(s.Problem(), "");
    // 20 + 180 + 1 = 201 characters, past the 199 kept.
    s.url = "https://dav.example/" + std::string(180, 'c') + "/";
    EXPECT_EQ(s.Problem(), "the calendar URL is longer than the 199 characters the settings keep");
}

// The state holds what was last sent (ETag and hash) per UID, and the server map gives each
// resource's current ETag. The plan compares both with the new hash.
TEST(PublishPlan, EachCaseOfStateServerAndForce) {
    PublishItem item{"a@velmora", "a@velmora.ics", "body", "h1"};
    const std::vector<PublishItem> items{item};
    struct Case {
        const char* what;
        std::optional<PublishedItem> sent;
        std::optional<std::string> server;
        std::string hash;
        bool force;
        PublishStep step;
        std::string ifMatch;
    } cases[] = {
        {"new", {}, {}, "h1", false, PublishStep::Create, ""},
        {"deleted on the server", PublishedItem{"e1", "h1"}, {}, "h1", false, PublishStep::Create, ""},
        {"unchanged", PublishedItem{"e1", "h1"}, "e1", "h1", false, PublishStep::Unchanged, ""},
        {"changed here", PublishedItem{"e1", "h0"}, "e1", "h1", false, PublishStep::Change, "e1"},
        {"changed there", PublishedItem{"e1", "h1"}, "e2", "h1", false, PublishStep::Conflict, ""},
        {"changed there, forced", PublishedItem{"e1", "h1"}, "e2", "h1", true, PublishStep::Change, "e2"},
        {"there, not sent from here", {}, "e9", "h1", false, PublishStep::Conflict, ""},
        {"there, not sent from here, forced", {}, "e9", "h1", true, PublishStep::Change, "e9"},
    };
    // In the "changed here" case, e1 was sent with h0, the server still holds e1, and the new hash
    // is h1, so the item changes with If-Match e1. When the server's ETag differs from the one
    // sent, only force turns the conflict into a change, matched against the server's ETag.
    for (const Case& c : cases) {
        // A fresh state and server map for each case keep the cases apart.
        PublishState state;
        if (c.sent) state.items["a@velmora"] = *c.sent;
        std::map<std::string, std::string> server;
        if (c.server) server["a@velmora.ics"] = *c.server;
        std::vector<PublishItem> now = items;
        now[0].hash = c.hash;
        const auto plan = PlanPublish(now, state, server, c.force);
        ASSERT_EQ(plan.size(), 1u) << c.what;
        EXPECT_EQ(plan[0].step, c.step) << c.what;
        EXPECT_EQ(plan[0].ifMatch, c.ifMatch) << c.what;
    }

    // Gone here: deleted where the server holds what was sent, forgotten where it holds
    // nothing, left alone where it was changed there (unless forced).
    struct Gone {
        std::optional<std::string> server;
        bool force;
        PublishStep step;
    } gone[] = {{"e1", false, PublishStep::Delete},
                {{}, false, PublishStep::Forget},
                {"e2", false, PublishStep::Conflict},
                {"e2", true, PublishStep::Delete}};
    for (const Gone& g : gone) {
        PublishState state;
        state.items["b@velmora"] = {"e1", "h"};
        std::map<std::string, std::string> server;
        if (g.server) server["b@velmora.ics"] = *g.server;
        // Someone else's resource in the collection is never touched.
        server["theirs.ics"] = "x";
        // Exactly one step, for b, shows that the unrelated resource is left out of the plan.
        const auto plan = PlanPublish({}, state, server, g.force);
        ASSERT_EQ(plan.size(), 1u);
        EXPECT_EQ(plan[0].step, g.step);
        if (g.step == PublishStep::Delete) {
            // A delete is conditioned on the ETag the server holds, which under force is e2 rather
            // than the sent e1.
            EXPECT_EQ(plan[0].ifMatch, *g.server);
        }
        // After Delete or Forget the UID leaves the state; after a conflict it stays for the next
        // publish.
        RecordOutcome(state, plan[0], {});
        EXPECT_EQ(state.items.count("b@velmora"), g.step == PublishStep::Conflict ? 1u : 0u);
    }
}

TEST(PublishState, LayoutAndDamage) {
    // The file is a version line, a url line and tab-separated item lines of UID, ETag and hash.
    // ETags keep their quotes and W/ prefix as written.
    const std::string text =
        "velmora-publish 1\n"
        "url\thttps://dav.example/cal/\n"
        "item\tevent-1@velmora\t\"e 1\"\t00ff\n"
        "item\tforecast-1-fertile@velmora\tW/\"x\"\tabcd\n";
    PublishState state;
    std::string error;
    ASSERT_TRUE(PublishState::Parse(text, state, error)) << error;
    EXPECT_EQ(state.url, "https://dav.example/cal/");
    EXPECT_EQ(state.items.at("event-1@velmora"), (PublishedItem{"\"e 1\"", "00ff"}));
    EXPECT_EQ(state.items.at("forecast-1-fertile@velmora"), (PublishedItem{"W/\"x\"", "abcd"}));
    // Format writes the parsed state back to exactly the same text.
    EXPECT_EQ(state.Format(), text);

    // Each damaged text fails with a message, which names the line where there is one.
    const struct {
        std::string text;
        const char* error;
    } bad[] = {
        {"", "empty file"},
        {"velmora-publish 2\n", "line 1: not a publishing state"},
        {"velmora-publish 1\nitem\ta\te\n", "line 2: an item needs a UID, an ETag and a hash"},
        {"velmora-publish 1\nitem\t\te\th\n", "line 2: an item needs a UID, an ETag and a hash"},
        {"velmora-publish 1\nitem\ta\te\th\nitem\ta\tf\tg\n", "line 3: the UID a comes twice"},
        {"velmora-publish 1\nurl\tx", "the last line is cut off"},
        {"velmora-publish 1\nsomething\n", "line 2: unknown line"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(PublishState::Parse(b.text, state, error)) << b.text;
        EXPECT_EQ(error, b.error);
    }
}

TEST(PublishState, SavedThroughTheFolderAndSealedInAVault) {
    test::TempDir root;
    const fs::path dir = root / "data";
    fs::create_directories(dir);
    PublishState state;
    state.url = "https://dav.example/cal/";
    state.items["menstruation-20260105@velmora"] = {"\"etag-okapi\"", "0011"};
    PublishState loaded;
    std::string error;
    ASSERT_TRUE(PublishState::Load(dir, loaded, error)) << "a missing file is an empty state";
    EXPECT_EQ(loaded, PublishState{});

    // A key store with password "pw" is set up, and the state is saved plainly before the vault is
    // turned on.
    Storage s(dir);
    KeySetup(s, "");
    ASSERT_EQ(ChangePassword(s, "", "pw").status, ChangeStatus::Changed);
    ASSERT_EQ(state.Save(dir), "");
    ASSERT_EQ(TurnVaultOn(s, "pw", "vault-pw", KdfLimits{1, 8192}).error, "");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir / kPublishStateFile, bytes));
    // Once sealed, the stored bytes no longer hold the ETag text, yet after unlocking Load still
    // returns the state.
    EXPECT_EQ(bytes.find("okapi"), std::string::npos) << "sealed with the rest";
    ASSERT_EQ(UnlockVault(s.folder(), "vault-pw"), "");
    ASSERT_TRUE(PublishState::Load(dir, loaded, error)) << error;
    EXPECT_EQ(loaded, state);
    state.items["forecast-1-ovulation@velmora"] = {"\"etag-narwhal\"", "22"};
    // A save made while the vault is on is sealed too, and Load reads it back.
    ASSERT_EQ(state.Save(dir), "");
    ASSERT_TRUE(ReadWholeFile(dir / kPublishStateFile, bytes));
    EXPECT_EQ(bytes.find("narwhal"), std::string::npos);
    ASSERT_TRUE(PublishState::Load(dir, loaded, error)) << error;
    EXPECT_EQ(loaded, state);
    EXPECT_EQ(TurnVaultOff(s), "");
    ASSERT_TRUE(ReadWholeFile(dir / kPublishStateFile, bytes));
    // Turning the vault off leaves the plain formatted text.
    EXPECT_EQ(bytes, state.Format());

    // check names a damaged state, which would stop the next publish.
    std::ofstream(dir / kPublishStateFile, std::ios::binary | std::ios::trunc) << "velmora-publish 1\nitem\tx\n";
    bool named = false;
    // The integrity check reports the damaged file's parse error under the file's name.
    const IntegrityReport report = CheckDataFolder(s, IntegrityOptions{});
    for (const IntegrityProblem& p : report.problems())
        named =
            named || (p.file == kPublishStateFile && p.problem == "line 2: an item needs a UID, an ETag and a hash");
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace velmora
