// The cycle commands of velmora-cli run for real: the scenario of six 28-day cycles and a
// weekly event, the pauses, and the exports read back by real readers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/storage/DayNumber.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using velmora::test::Cli;
using velmora::test::CliRun;
using velmora::test::ShellQuote;
using velmora::test::TempDir;

// Runs the command and parses its standard output as JSON; a nonzero exit fails the test with the
// output attached and yields a null value, so json::parse never sees an error text and the later
// comparisons fail on their own.
json CliJson(const TempDir& dir, const std::vector<std::string>& args) {
    const CliRun r = Cli(dir, args);
    EXPECT_EQ(r.code, 0) << r.out;
    return r.code == 0 ? json::parse(r.out) : json();
}

// Output of a shell command (standard output only).
std::string Shell(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    // fread returns 0 at the end of the pipe and only the n bytes actually read are appended, so
    // output longer than the buffer arrives in several pieces; only standard output is collected.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // pclose waits for the command to end before the collected text is returned.
    pclose(p);
    return out;
}

// Six 28-day cycles, first days 2026-01-05 .. 2026-05-25, each with a last day four
// days later, and a weekly event.
void MarkScenario(const TempDir& dir) {
    // First days step by 28: 2026-01-05, 02-02, 03-02, 03-30, 04-27, 05-25; each last day is the
    // first plus 4, so each cycle counts 5 bleeding days, as the stats check expects.
    velmora::Date first{2026, 1, 5};
    for (int i = 0; i < 6; ++i) {
        CliJson(dir, {"mark", velmora::FormatIsoDate(first), "first"});
        CliJson(dir, {"mark", velmora::FormatIsoDate(velmora::AddDays(first, 4)), "last"});
        first = velmora::AddDays(first, 28);
    }
    // The one repeating event, with an alarm; the export checks below expect exactly one weekly
    // entry and one alarm.
    CliJson(dir, {"add-event", "2026-01-07", "Yoga", "--frequency", "Weekly", "--time", "18:30", "--alarm", "15 min"});
}

TEST(InsightCli, TheIssueScenario) {
    TempDir dir;
    MarkScenario(dir);
    // From the last start 2026-05-25, 2026-06-20 is day 27 and the next start is 28 days on,
    // 2026-06-22; the expected ovulation 2026-06-08 lies 14 days before it, and the fertile window
    // runs from 5 days before to 3 days after ovulation.
    EXPECT_EQ(CliJson(dir, {"--today", "2026-06-20", "cycle"}),
              json::parse(R"({"cycle_start":"2026-05-25","cycle_day":27,"next_start":"2026-06-22","late_days":0,
                  "fertile_start":"2026-06-03","fertile_end":"2026-06-11","ovulation":"2026-06-08","pause":false,
                  "forecast_source":"average","forecast_rule":"from the average cycle","next_earliest":null,
                  "next_latest":null})"));
    // 2026-06-28 is six days past the forecast start 2026-06-22 with no new mark, hence late_days
    // 6.
    EXPECT_EQ(CliJson(dir, {"--today", "2026-06-28", "cycle"})["late_days"], 6);

    // Six first days close five cycles, all of 28 days, so the average is 28 and the spread
    // exactly 0; the size check guards the index into cycles.
    const json stats = CliJson(dir, {"stats"});
    EXPECT_EQ(stats["average"], 28);
    ASSERT_GE(stats["cycles"].size(), 5u);
    EXPECT_EQ(stats["cycles"][0], json::parse(R"({"start":"2026-01-05","length":28,"bleeding":5})"));
    EXPECT_EQ(stats["stddev"], 0.0);
    EXPECT_EQ(stats["last_start"], "2026-05-25");

    const std::string ics = (dir / "out.ics").string(), csv = (dir / "out.csv").string();
    // The export commands are compared byte for byte, newline included, rather than parsed.
    EXPECT_EQ(Cli(dir, {"--today", "2026-06-20", "export-ics", ics}).out, "{\"ok\":true}\n");
    EXPECT_EQ(Cli(dir, {"--today", "2026-06-20", "export-csv", csv}).out, "{\"ok\":true}\n");
    // The script reads both exports and prints its findings as JSON; an empty result is taken as
    // the readers failing.
    const std::string read = Shell("/usr/bin/python3 " + ShellQuote(VELMORA_TEST_SOURCE "/insight_export_check.py") +
                                   " " + ShellQuote(ics) + " " + ShellQuote(csv));
    ASSERT_FALSE(read.empty()) << "the Python readers failed";
    const json found = json::parse(read);
    ASSERT_EQ(found["weekly"].size(), 1u) << read;
    EXPECT_EQ(found["weekly"][0]["freq"], json::array({"WEEKLY"}));
    EXPECT_EQ(found["weekly"][0]["summary"], "Yoga");
    EXPECT_GE(found["forecast_all_day"], 3);
    EXPECT_EQ(found["alarms"], 1);
    EXPECT_GE(found["csv_rows"], 12);
    // Twelve marked days, six first and six last; the first row holds the date, the mark and
    // fourteen empty columns.
    EXPECT_EQ(found["csv_days"].size(), 12u);
    EXPECT_EQ(found["csv_days"][0],
              json::array({"2026-01-05", "first", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    // The second header row heads the cycle table, which lists the five closed cycles.
    EXPECT_EQ(found["csv_headers"][1], json::array({"cycle_start", "length", "bleeding_days"}));
    EXPECT_EQ(found["csv_cycles"].size(), 5u);

    // A second export names every event as the first did, so calendars update them.
    const std::string again = (dir / "again.ics").string();
    CliJson(dir, {"--today", "2026-06-20", "export-ics", again});
    const json second =
        json::parse(Shell("/usr/bin/python3 " + ShellQuote(VELMORA_TEST_SOURCE "/insight_export_check.py") + " " +
                          ShellQuote(again) + " " + ShellQuote(csv)));
    // Equal uid lists show that event identifiers stay the same from one export of the same data
    // to the next.
    EXPECT_EQ(second["uids"], found["uids"]);

    const std::string pdf = (dir / "report.pdf").string();
    const json report = CliJson(dir, {"--today", "2026-06-20", "report", pdf, "--months", "4"});
    // The pdfinfo check that follows must agree with the two pages claimed here; sed keeps only
    // the number after its Pages: label.
    EXPECT_EQ(report, json::parse(R"({"ok":true,"pages":2})"));
    // poppler reads it back as a PDF of two pages.
    EXPECT_EQ(Shell("pdfinfo " + ShellQuote(pdf) + " | sed -n 's/^Pages: *//p'"), "2\n");
}

// A pause planned ahead: neither the month, nor today's cycle after it, nor the exported
// calendar forecasts anything inside or after it.
TEST(InsightCli, EveryOutputLeavesThePauseWithoutForecast) {
    TempDir dir;
    MarkScenario(dir);
    // The pause starts a week after the forecast start of 2026-06-22 and ends 2026-07-20; no mark
    // is set after it.
    CliJson(dir, {"pause", "add", "2026-06-29", "2026-07-20", "--kind", "pregnancy"});
    const std::string ics = (dir / "paused.ics").string();
    EXPECT_EQ(Cli(dir, {"--today", "2026-06-13", "export-ics", ics}).out, "{\"ok\":true}\n");
    std::ifstream in(ics, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Today 2026-06-13 lies before the pause, so the next period, forecast for 2026-06-22 as an
    // all-day event, must still be exported.
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:20260622"), std::string::npos) << "the period before the pause";
    // No all-day entry may start in July, August or September; the whole calendar text is attached
    // to a failure.
    for (const char* month : {"202607", "202608", "202609"})
        EXPECT_EQ(text.find(std::string("DTSTART;VALUE=DATE:") + month), std::string::npos) << month << text;
    for (const char* month : {"2026-07", "2026-08"}) {
        // Every day of each month view is checked: none may be flagged as a forecast, fertile or
        // ovulation day.
        const json days = CliJson(dir, {"--today", "2026-06-13", "month", month})["days"];
        for (const json& d : days)
            EXPECT_FALSE(d["future"] == true || d["fertile"] == true || d["ovulation"] == true) << month << d;
    }
    // 2026-07-25 is after the pause ended, yet no first day has been marked since, so no next
    // start is forecast.
    EXPECT_EQ(CliJson(dir, {"--today", "2026-07-25", "cycle"})["next_start"], nullptr);
}

// JSON keeps a figure whole; rounding is for what a person reads.
TEST(InsightCli, TheSpreadKeepsItsPrecision) {
    TempDir dir;
    for (const char* first : {"2026-01-01", "2026-01-29", "2026-02-28"}) CliJson(dir, {"mark", first, "first"});
    const json stats = CliJson(dir, {"stats"});
    // Mean 29 with deviations of 1 each: the squared sum 2 divided by n−1 = 1 gives variance 2, so
    // the figure is the sample spread sqrt(2), which a rounded value would not equal.
    EXPECT_DOUBLE_EQ(stats["stddev"].get<double>(), std::sqrt(2.0)) << stats;  // cycles of 28 and 30 days
}

TEST(InsightCli, PausesLeaveAGapOutOfTheStatistics) {
    TempDir dir;
    MarkScenario(dir);
    CliJson(dir, {"mark", "2026-12-11", "first"});  // 200 days after 2026-05-25
    // While the 200-day cycle counts, it pushes the average from 28 up to 56.
    EXPECT_EQ(CliJson(dir, {"stats"})["average"], 56);
    // The add command answers with the full pause list, numbered from 1.
    EXPECT_EQ(CliJson(dir, {"pause", "add", "2026-06-01", "2026-12-10", "--kind", "pregnancy"}),
              json::parse(R"([{"n":1,"from":"2026-06-01","to":"2026-12-10","kind":"pregnancy"}])"));
    // With the gap covered by the pause, that cycle is left out and the average is 28 again.
    EXPECT_EQ(CliJson(dir, {"stats"})["average"], 28);
    // 2026-08-01 lies inside the pause: the cycle view reports the pause and forecasts no next
    // start.
    EXPECT_EQ(CliJson(dir, {"--today", "2026-08-01", "cycle"})["pause"], true);
    EXPECT_EQ(CliJson(dir, {"--today", "2026-08-01", "cycle"})["next_start"], nullptr);

    // 2026-12-01 lies inside pause 1, so an open pause from there is refused with exit code 1 and
    // a message naming that pause; rfind at position 0 is a starts-with test.
    CliRun overlap = Cli(dir, {"pause", "add", "2026-12-01", "open"});
    EXPECT_EQ(overlap.code, 1);
    EXPECT_EQ(overlap.out.rfind("velmora-cli: the pause overlaps pause 1", 0), 0u) << overlap.out;
    // An end before the start is a different failure, exit code 2.
    EXPECT_EQ(Cli(dir, {"pause", "add", "2026-12-01", "2026-11-01"}).code, 2);
    // An open pause has a null end; it is the second entry of the returned list.
    EXPECT_EQ(CliJson(dir, {"pause", "add", "2027-01-01", "open"})[1]["to"], nullptr);
    EXPECT_EQ(CliJson(dir, {"pause", "list"}).size(), 2u);
    // Delete answers with the list that remains, the same list a later list command shows.
    const json afterDelete = CliJson(dir, {"pause", "delete", "2"});
    EXPECT_EQ(afterDelete, CliJson(dir, {"pause", "list"}));
    EXPECT_EQ(afterDelete, json::parse(R"([{"n":1,"from":"2026-06-01","to":"2026-12-10","kind":"pregnancy"}])"));
    // There is no pause 5, so deleting it fails with code 1.
    EXPECT_EQ(Cli(dir, {"pause", "delete", "5"}).code, 1);
    EXPECT_EQ(CliJson(dir, {"pause", "delete", "1"}), json::array());
    // With no pause left, the 200-day gap counts again and the average returns to 56.
    EXPECT_EQ(CliJson(dir, {"stats"})["average"], 56);
}

}  // namespace
