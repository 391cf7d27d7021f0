// velmora-cli's event commands, run for real on a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/Events.h"
#include "core/keys/KeyStore.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

using velmora::test::Cli;
using velmora::test::CliRun;

// add-event prints the new record number as JSON. Numbers count from 1 in the order events are
// added.
TEST(EventsCli, AddListTodayDueDelete) {
    velmora::test::TempDir dir;
    EXPECT_EQ(Cli(dir, {"add-event", "2025-03-01", "Dentist", "--frequency", "Weekly", "--repeat", "3", "--time",
                        "9:30", "--alarm", "5 min"})
                  .out,
              "{\"record\":1}\n");
    // This event has --advance 3 and a note but no alarm or repeat options, which the April
    // listing checks.
    EXPECT_EQ(Cli(dir, {"add-event", "2025-04-02", "Caf\u00e9 rent", "--frequency", "monthly", "--advance", "3",
                        "--time", "18:00", "--note", "by card"})
                  .out,
              "{\"record\":2}\n");

    // The weekly Dentist event with three repetitions appears on 1, 8, 15 and 22 March. The
    // reminder of 2 April, three days before it, falls on 30 March, so there are five items with
    // indexes counting from 1.
    CliRun march = Cli(dir, {"events", "2025-03"});
    ASSERT_EQ(march.code, 0) << march.out;
    const json items = json::parse(march.out);
    ASSERT_EQ(items.size(), 5u) << march.out;
    EXPECT_EQ(items[0], json::parse(R"({"index":1,"occurrence":"2025-03-01","first":"2025-03-01","kind":"03/01/25",
        "text":"Dentist","frequency":"Weekly","time_flag":true,"time":"9:30","repeat_limited":true,"repeat_count":3,
        "alarm":true,"lead":"5 min","advance":false,"advance_days":1,"special_font":false,"record":1,"note_id":0})"));
    EXPECT_EQ(items[3]["occurrence"], "2025-03-22");
    EXPECT_EQ(items[3]["index"], 4);
    // The reminder of 2 April falls on 30 March and carries nothing of its event.
    EXPECT_EQ(items[4], json::parse(R"({"index":5,"occurrence":"2025-03-30","first":"2025-04-02","kind":"remind",
        "text":"Remind 02-Apr-25 Caf\u00e9 rent","frequency":"","time_flag":false,"time":"","repeat_limited":false,
        "repeat_count":0,"alarm":false,"lead":"","advance":false,"advance_days":0,"special_font":false,"record":0,
        "note_id":0})"));

    // April lists the 2 April event, and the reminder for 2 May falls three days before, on 29
    // April. An event added without --alarm still reports the lead "0 min". Without --repeat it is
    // endless, with a count of 1.
    const json april = json::parse(Cli(dir, {"events", "2025-04"}).out);
    ASSERT_EQ(april.size(), 2u);
    EXPECT_EQ(april[1]["text"], "Remind 02-May-25 Caf\u00e9 rent");
    EXPECT_EQ(april[1]["occurrence"], "2025-04-29");
    EXPECT_EQ(april[0]["advance"], true);
    EXPECT_EQ(april[0]["advance_days"], 3);
    EXPECT_EQ(april[0]["lead"], "0 min");
    EXPECT_EQ(april[0]["alarm"], false);
    EXPECT_EQ(april[0]["repeat_limited"], false);
    EXPECT_EQ(april[0]["repeat_count"], 1);
    EXPECT_EQ(april[0]["note_id"], 2);  // the record it was going to be stored in

    // --today fixes the day. 15 March is the third weekly Dentist date, and 16 March has nothing.
    // The 9:30 time with a five-minute lead is due at 09:25 but not at 09:24.
    const json today = json::parse(Cli(dir, {"--today", "2025-03-15", "today"}).out);
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0]["occurrence"], "2025-03-15");
    EXPECT_EQ(today[0]["index"], 1);
    EXPECT_EQ(Cli(dir, {"--today", "2025-03-16", "today"}).out, "[]\n");
    EXPECT_EQ(Cli(dir, {"--today", "2025-03-15", "due", "09:25"}).out, "{\"due\":[1]}\n");
    EXPECT_EQ(Cli(dir, {"--today", "2025-03-15", "due", "09:24"}).out, "{\"due\":[]}\n");

    // The note belongs to the day it was written for.
    velmora::Storage storage(dir.path());
    velmora::KeySetupResult key = velmora::KeySetup(storage, "");
    EXPECT_EQ(velmora::ReadEventNote(storage, key.dataKey, velmora::Date{2025, 4, 2}, 2), "by card");
    EXPECT_EQ(velmora::ReadEventNote(storage, key.dataKey, velmora::Date{2025, 5, 2}, 2), "");
    storage.CloseRecordFiles();

    // Item 5 on 30 March is a reminder, so deleting it fails with exit code 1 and a "velmora-cli:
    // " message, and index 6 does not exist. Deleting item 2 on 8 March removes the Dentist event
    // from March entirely, leaving only the reminder. May still shows the monthly event.
    CliRun reminder = Cli(dir, {"delete-event", "2025-03-30", "5"});
    EXPECT_EQ(reminder.code, 1);
    EXPECT_EQ(reminder.out.rfind("velmora-cli: ", 0), 0u) << reminder.out;
    EXPECT_EQ(Cli(dir, {"delete-event", "2025-03-30", "6"}).code, 1);
    EXPECT_EQ(Cli(dir, {"delete-event", "2025-03-08", "2"}).out, "{\"ok\":true}\n");
    const json after = json::parse(Cli(dir, {"events", "2025-03"}).out);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["kind"], "remind");
    EXPECT_EQ(json::parse(Cli(dir, {"events", "2025-05"}).out)[0]["occurrence"], "2025-05-02");
}

// Exit code 2 marks arguments that cannot be parsed: an unknown frequency, a lead outside the
// table, a bad time, an impossible date or month, or a due time written with a dot. Code 1 marks
// well-formed requests that fail, such as a blank description, text outside the code page, or
// deleting from an empty folder. The final listing shows that no failing case stored anything.
TEST(EventsCli, UsageAndFailures) {
    velmora::test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"add-event", "2025-03-01", "x", "--frequency", "Fortnightly"}, 2},
        {{"add-event", "2025-03-01", "x", "--alarm", "7 min"}, 2},
        {{"add-event", "2025-03-01", "x", "--time", "25:00"}, 2},
        {{"add-event", "2025-02-30", "x"}, 2},
        {{"add-event", "2025-03-01", "   "}, 1},                                   // nothing to store
        {{"add-event", "2025-03-01", "\u041f\u0440\u0438\u0432\u0435\u0442"}, 1},  // not in the code page
        {{"events", "2025-13"}, 2},
        {{"due", "9.30"}, 2},
        {{"delete-event", "2025-03-01", "1"}, 1},
    };
    for (const Case& c : cases) {
        CliRun r = Cli(dir, c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args.back() << ": " << r.out;
    }
    EXPECT_EQ(Cli(dir, {"events", "2025-03"}).out, "[]\n");
}

}  // namespace
