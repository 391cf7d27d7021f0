// velmora-cli reading and the forecast of cycle, on two cycles entered as a user would:
// menstruation marks and each morning's temperature and mucus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/storage/DayNumber.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using velmora::test::Cli;
using velmora::test::CliRun;
using velmora::test::TempDir;

// Drives the command-line program through a temporary folder: period marks and each morning's
// temperature and mucus are stored with "signs set", then "reading", "cycle", "month" and "report"
// are requested as of a chosen --today. CliJson runs one command and records a failure, with the
// program's output, if it exits non-zero. It parses the output as JSON only on success and returns
// null JSON otherwise. Enter turns a list of mornings into one call per day, and TwoCycles builds
// the data the first test reads back.
json CliJson(const TempDir& dir, const std::vector<std::string>& args) {
    const CliRun r = Cli(dir, args);
    EXPECT_EQ(r.code, 0) << r.out;
    return r.code == 0 ? json::parse(r.out) : json();
}

// One day for Enter. A day with both strings empty makes no call but still uses up its date.
struct Morning {
    const char* temp;   // "" none; a trailing '!' marks it disturbed
    const char* mucus;  // FEEL:SEEN or ""
};

// Dates run from first, one per entry. A trailing '!' is stripped from the temperature and sent as
// --disturbed instead.
void Enter(const TempDir& dir, velmora::Date first, const std::vector<Morning>& days) {
    for (const Morning& m : days) {
        std::vector<std::string> args = {"signs", "set", velmora::FormatIsoDate(first)};
        std::string temp = m.temp;
        if (!temp.empty()) {
            const bool disturbed = temp.back() == '!';
            if (disturbed) temp.pop_back();
            args.insert(args.end(), {"--temp", temp});
            if (disturbed) args.push_back("--disturbed");
        }
        if (*m.mucus) args.insert(args.end(), {"--mucus", m.mucus});
        // More than the three fixed arguments means at least one option was added.
        if (args.size() > 3) CliJson(dir, args);
        first = velmora::AddDays(first, 1);
    }
}

// Feel:seen pairs for --mucus. In both cycles the expected mucus peak is the last day of the run
// of P.
const char* const D = "dry:nothing";
const char* const F = "moist:nothing";
const char* const S = "nothing:creamy";
const char* const P = "wet:stretchy";

// 4 May: a regular shift on 19 May, the peak before it. 1 June (today's cycle): a
// disturbed value among the low ones, exception 2 on 14 June, the peak after the shift.
void TwoCycles(const TempDir& dir) {
    for (const char* day : {"2026-05-04", "2026-06-01"}) CliJson(dir, {"mark", day, "first"});
    for (const char* day : {"2026-05-08", "2026-06-05"}) CliJson(dir, {"mark", day, "last"});
    // May: the six values from 13 to 18 May top out at 36.50. 19 to 21 May read 36.65, 36.70 and
    // 36.75, so the third is 0.25 above the line and confirms on 21 May. P on 16 and 17 May puts
    // the peak on 17 May.
    Enter(dir, {2026, 5, 4},
          {{"36.40", ""}, {"36.45", ""}, {"36.40", ""}, {"36.45", ""}, {"36.40", ""}, {"36.45", D},  {"36.40", D},
           {"36.45", F},  {"36.40", F},  {"36.50", S},  {"36.45", S},  {"36.40", S},  {"36.45", P},  {"36.40", P},
           {"36.45", D},  {"36.65", D},  {"36.70", D},  {"36.75", D},  {"36.70", D},  {"36.70", D},  {"36.75", ""},
           {"36.70", ""}, {"36.70", ""}, {"36.75", ""}, {"36.70", ""}, {"36.70", ""}, {"36.65", ""}, {"36.60", ""}});
    // June: the disturbed 37.10 on 10 June is passed over, so the low days are 6 to 9, 11 and 12
    // June, with a maximum of 36.50. 14 June's 36.50 equals the line and is left out, and 15 and
    // 16 June at 36.70 and 36.75 confirm on the 16th.
    Enter(dir, {2026, 6, 1},
          {{"36.40", ""},
           {"36.45", ""},
           {"36.40", ""},
           {"36.45", ""},
           {"36.40", ""},
           {"36.45", D},
           {"36.40", D},
           {"36.45", F},
           {"36.50", S},
           {"37.10!", S},
           {"36.45", S},
           {"36.40", S},
           {"36.65", S},
           {"36.50", P},
           {"36.70", P},
           {"36.75", D},
           {"36.70", D},
           {"", D}});
}

TEST(ReadingCli, WorkedCyclesAndTheForecastFromTheShift) {
    TempDir dir;
    TwoCycles(dir);
    // infertile_from is 18 June, the later of the shift confirmed on 16 June and the peak of 15
    // June confirmed on the 18th.
    EXPECT_EQ(CliJson(dir, {"--today", "2026-06-20", "reading"}), json::parse(R"({
        "cycle_start":"2026-06-01","cycle_end":null,"cover_line":36.5,
        "shift_day":"2026-06-13","shift_confirmed":"2026-06-16","shift_rule":"exception2",
        "low_days":["2026-06-06","2026-06-07","2026-06-08","2026-06-09","2026-06-11","2026-06-12"],
        "higher_days":["2026-06-13","2026-06-15","2026-06-16"],"left_out":"2026-06-14",
        "mucus_peak":"2026-06-15","peak_confirmed":"2026-06-18","infertile_from":"2026-06-18",
        "status":"confirmed"})"));
    // --cycle 1 is the cycle before today's; it ends the day before the June mark.
    const json before = CliJson(dir, {"--today", "2026-06-20", "reading", "--cycle", "1"});
    EXPECT_EQ(before["cycle_end"], "2026-05-31");
    EXPECT_EQ(before["shift_day"], "2026-05-19");
    EXPECT_EQ(before["shift_confirmed"], "2026-05-21");
    EXPECT_EQ(before["shift_rule"], "regular");
    EXPECT_EQ(before["mucus_peak"], "2026-05-17");
    EXPECT_EQ(before["peak_confirmed"], "2026-05-20");
    EXPECT_EQ(before["infertile_from"], "2026-05-21");  // the shift decides
    // As of an earlier day only the days up to it count.
    EXPECT_EQ(CliJson(dir, {"--today", "2026-06-14", "reading"})["status"], "no shift seen");
    const json waiting = CliJson(dir, {"--today", "2026-06-16", "reading"});
    EXPECT_EQ(waiting["status"], "waiting for mucus");
    EXPECT_EQ(waiting["mucus_peak"], "2026-06-15");
    EXPECT_EQ(waiting["peak_confirmed"], nullptr);
    // Only one earlier cycle exists, so --cycle 2 exits with 1.
    EXPECT_EQ(Cli(dir, {"--today", "2026-06-20", "reading", "--cycle", "2"}).code, 1);

    // 13 June plus the 13-day luteal phase of May's cycle; one measured cycle keeps 12 to 16.
    const json cycle = CliJson(dir, {"--today", "2026-06-20", "cycle"});
    // The luteal length is 1 June minus 19 May, 13 days. 13 June plus 13 gives the 26th, plus 12
    // the 25th and plus 16 the 29th.
    EXPECT_EQ(cycle["forecast_source"], "temperature");
    EXPECT_EQ(cycle["forecast_rule"], "from the temperature shift on 13 Jun");
    EXPECT_EQ(cycle["next_start"], "2026-06-26");
    EXPECT_EQ(cycle["next_earliest"], "2026-06-25");
    EXPECT_EQ(cycle["next_latest"], "2026-06-29");
    // The month agrees: the period is forecast from the 26th, not from the average.
    const json june = CliJson(dir, {"--today", "2026-06-20", "month", "2026-06", "--selected", "2026-06-20"});
    // days is indexed from 0, so index 25 is 26 June and index 24 is 25 June.
    EXPECT_EQ(june["days"][25]["future"], true) << june["days"][25].dump();
    EXPECT_EQ(june["days"][24]["future"], false) << june["days"][24].dump();

    // The doctor's report: summary, months, the body signs and, last, the temperature page.
    const std::string pdf = (dir / "report.pdf").string();
    EXPECT_EQ(CliJson(dir, {"--today", "2026-06-20", "report", pdf, "--months", "2"})["pages"], 4);
    // Only page 4, the temperature page, is extracted as text and read from the pipe until fread
    // returns 0.
    FILE* text = popen(("pdftotext -f 4 -l 4 " + velmora::test::ShellQuote(pdf) + " -").c_str(), "r");
    ASSERT_TRUE(text);
    std::string page;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, text)) > 0;) page.append(buf, n);
    pclose(text);
    for (const char* expected : {"Temperature and mucus", "not a method of birth control", "cover line 36.50",
                                 "Temperature shift on", "Infertile from the evening of"})
        EXPECT_NE(page.find(expected), std::string::npos) << expected << " in\n" << page;
}

TEST(ReadingCli, NoShiftSeenAndTooFewValues) {
    TempDir dir;
    CliJson(dir, {"mark", "2026-06-01", "first"});
    Enter(dir, {2026, 6, 1},
          {{"36.40", ""}, {"36.45", ""}, {"36.40", ""}, {"36.45", ""}, {"36.50", ""}, {"36.45", ""}});
    // Six values are too few for a reading.
    EXPECT_EQ(CliJson(dir, {"--today", "2026-06-20", "reading"})["status"], "not enough measurements");
    Enter(dir, {2026, 6, 7}, {{"36.50", ""}, {"36.45", ""}, {"36.40", ""}, {"36.50", ""}});
    // Ten values are enough, but none lies above 36.50, so there is no cover line, no shift, and
    // the cycle forecast falls back to the average.
    const json r = CliJson(dir, {"--today", "2026-06-20", "reading"});
    EXPECT_EQ(r["status"], "no shift seen");
    EXPECT_EQ(r["cover_line"], nullptr);
    EXPECT_EQ(r["shift_day"], nullptr);
    EXPECT_EQ(CliJson(dir, {"--today", "2026-06-20", "cycle"})["forecast_source"], "average");
}

}  // namespace
