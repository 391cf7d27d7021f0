// Body signs: the side file's bytes, the rules for a day, and the whole path through the
// real velmora-cli (round trip, refusal, vault, check, restore).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/signs/BodySigns.h"
#include "core/signs/SignsFile.h"
#include "core/signs/SymptomPhases.h"
#include "core/storage/AtomicFile.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::Cli;

// Tests body signs at three levels: the fixed-length records of the signs side file, compared byte
// for byte and decoded back; the rules for one day's values; and SignsFile writing days and
// symptom names into numbered slots. Further tests run the real command-line program in temporary
// folders. They cover setting and reading every field, refusing bad input without touching the
// file, a vault with its own password, check finding a flipped byte and restore undoing it, and
// the CSV, PDF and calendar exports. The last test counts signs by cycle phase and finds the days
// where they recur.
std::string Bytes(std::initializer_list<int> b) {
    std::string out;
    for (int v : b) out += static_cast<char>(v);
    return out;
}

// 2 March 2026 (day 24532): 36.55 °C at 06:30, disturbed, light flow, severe pain in the
// cramps and back, tired, mucus moist and creamy, LH negative, pregnancy positive,
// symptoms in slots 0, 2 and 31. Written out by hand from docs/body-signs.md; the CRC from
// an independent CRC-32.
const std::string kDayRecord = Bytes({0x44, 0x00, 0xD4, 0x5F, 0x00, 0x00, 0x47, 0x0E, 0x86, 0x01, 0x01, 0x02,
                                      0x04, 0x05, 0x40, 0x03, 0x02, 0x01, 0x02, 0x00, 0x05, 0x00, 0x00, 0x80}) +
                               std::string(20, '\0') + Bytes({0x66, 0xEF, 0x50, 0x0A});
// Each record is 48 bytes: 10 + 34 + 4 here, 12 + 32 + 4 for the name record and 24 + 20 + 4 for
// the day record.
const std::string kHeaderRecord = Bytes({'H', 'V', 'M', 'S', 'I', 'G', 'N', 'S', 0x01, 0x30}) + std::string(34, '\0') +
                                  Bytes({0xBF, 0xFB, 0x56, 0x54});
const std::string kNameRecord = Bytes({'N', 31, 'B', 'l', 0xC3, 0xA4, 'h', 'u', 'n', 'g', 'e', 'n'}) +
                                std::string(32, '\0') + Bytes({0x0B, 0x01, 0x16, 0x64});

// A day with only a temperature and a symptom bit mask. The vault test uses it to rebuild the
// plain record it then searches for.
DaySigns Temp(int centi, std::uint32_t symptoms = 0) {
    DaySigns s;
    s.tempCentiC = centi;
    s.symptoms = symptoms;
    return s;
}

// Sets every field, matching the values kDayRecord was written from.
DaySigns FullDay() {
    DaySigns s;
    s.tempCentiC = 3655;
    s.tempMinutes = 6 * 60 + 30;
    s.tempDisturbed = true;
    s.flow = Flow::Light;
    s.pain = Pain::Severe;
    s.painSites = kCramps | kBackPain;
    s.moods = kTired;
    s.feel = MucusFeel::Moist;
    s.seen = MucusSeen::Creamy;
    s.lh = TestResult::Negative;
    s.pregnancy = TestResult::Positive;
    s.symptoms = 1u | 4u | 0x80000000u;
    return s;
}

TEST(SignsFileLayout, RecordsAreTheDocumentedBytes) {
    const DayNumber day = DateToDayNumber(Date{2026, 3, 2});
    // The day record's length must equal kSignsRecordLength before its bytes are compared.
    ASSERT_EQ(kDayRecord.size(), static_cast<std::size_t>(kSignsRecordLength));
    EXPECT_EQ(EncodeDayRecord(day, FullDay()), kDayRecord);
    EXPECT_EQ(EncodeSignsHeader(), kHeaderRecord);
    EXPECT_EQ(EncodeNameRecord(31, "Bl\xC3\xA4hungen"), kNameRecord);

    // The second argument is the record's position in the file, counting from 1. A header is valid
    // only at 1 and a day only elsewhere, as the damage checks below show.
    const SignsRecord r = DecodeSignsRecord(kDayRecord.data(), 2);
    ASSERT_EQ(r.kind, SignsRecord::Day) << r.problem;
    EXPECT_EQ(r.day, day);
    EXPECT_EQ(r.signs, FullDay());
    const SignsRecord n = DecodeSignsRecord(kNameRecord.data(), 3);
    EXPECT_EQ(n.kind, SignsRecord::Name);
    EXPECT_EQ(n.slot, 31);
    EXPECT_EQ(n.name, "Bl\xC3\xA4hungen");
    EXPECT_EQ(DecodeSignsRecord(kHeaderRecord.data(), 1).kind, SignsRecord::Header);
    // An all-zero record counts as a free slot, not as damage.
    EXPECT_EQ(DecodeSignsRecord(std::string(48, '\0').data(), 2).kind, SignsRecord::Free);

    // Damage: every byte flipped is found; a header elsewhere than record 1, or a day in its place.
    for (std::size_t i = 0; i < kDayRecord.size(); ++i) {
        std::string bad = kDayRecord;
        // A single bit flipped in any of the 48 bytes, the last four included, must be reported as
        // damage.
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        EXPECT_EQ(DecodeSignsRecord(bad.data(), 2).kind, SignsRecord::Damaged) << "byte " << i;
    }
    EXPECT_EQ(DecodeSignsRecord(kHeaderRecord.data(), 2).kind, SignsRecord::Damaged);
    EXPECT_EQ(DecodeSignsRecord(kDayRecord.data(), 1).kind, SignsRecord::Damaged);
}

TEST(BodySigns, MucusCategoriesFollowFeelAndSight) {
    using F = MucusFeel;
    using S = MucusSeen;
    const struct {
        F feel;
        S seen;
        std::optional<int> category;
    } cases[] = {
        {F::Unset, S::Unset, std::nullopt},
        {F::Dry, S::Nothing, 0},
        {F::Dry, S::Unset, 0},
        {F::Nothing, S::Nothing, 1},
        {F::Unset, S::Nothing, 1},
        {F::Moist, S::Nothing, 2},
        {F::Moist, S::Creamy, 3},
        {F::Dry, S::Creamy, 3},
        {F::Nothing, S::Stretchy, 4},
        {F::Wet, S::Nothing, 4},
        {F::Wet, S::Creamy, 4},
        {F::Unset, S::Stretchy, 4},
    };
    // Feel or sight alone is enough, and nothing set gives no category. Where both are set, the
    // higher category of the two is taken, so dry with creamy is 3 and wet with nothing is 4.
    for (const auto& c : cases)
        EXPECT_EQ(MucusCategoryOf(c.feel, c.seen), c.category) << FeelWord(c.feel) << ":" << SeenWord(c.seen);
}

TEST(BodySigns, TemperaturesAsTypedAndImpossibleValuesRefused) {
    const struct {
        const char* text;
        bool fahrenheit;
        std::optional<int> centi;
    } typed[] = {
        {"3655", false, 3655}, {"36,55", false, 3655}, {"36.55", false, 3655}, {" 36.5 ", false, 3650},
        {"365", false, 3650},  {"37", false, 3700},    {"97.79", true, 3655},  {"9779", true, 3655},
        {"100", true, 3778},   {"36.555", false, {}},  {"abc", false, {}},     {"", false, {}},
        {"36.5.5", false, {}}, {"-36", false, {}},
    };
    // A comma or a dot and surrounding spaces are accepted. Celsius digits without a separator
    // take two digits before the point, so 365 is 36.50. Three decimals, a second dot, a sign or
    // letters give no value. Fahrenheit becomes hundredths of a degree Celsius, rounded: 100 °F
    // gives 3778 and 97.79 °F gives 3655.
    for (const auto& t : typed) EXPECT_EQ(ParseTemperature(t.text, t.fahrenheit), t.centi) << t.text;
    EXPECT_EQ(FormatTemperature(3655, true), "97.79");

    // Each check starts from a valid 36.50 day, so only the one changed field can cause a refusal.
    // An empty message means accepted.
    auto with = [](auto change) {
        DaySigns s;
        s.tempCentiC = 3650;
        change(s);
        return ValidateDaySigns(s);
    };
    EXPECT_EQ(with([](DaySigns&) {}), "");
    // 34.00 and 43.00 are both accepted; 33.99 and 44.10 are refused.
    EXPECT_EQ(with([](DaySigns& s) { s.tempCentiC = 3400; }), "");
    EXPECT_EQ(with([](DaySigns& s) { s.tempCentiC = 4300; }), "");
    EXPECT_NE(with([](DaySigns& s) { s.tempCentiC = 4410; }).find("between 34 and 43"), std::string::npos);
    EXPECT_NE(with([](DaySigns& s) { s.tempCentiC = 3399; }), "");
    EXPECT_NE(with([](DaySigns& s) { s.tempMinutes = 24 * 60; }), "");
    // A time or the disturbed flag without a temperature is refused, as are pain sites without a
    // pain level and a flow outside the enumeration.
    EXPECT_NE(with([](DaySigns& s) { s.tempCentiC.reset(), s.tempMinutes = 60; }), "");
    EXPECT_NE(with([](DaySigns& s) { s.tempCentiC.reset(), s.tempDisturbed = true; }), "");
    EXPECT_NE(with([](DaySigns& s) { s.painSites = kCramps; }), "");
    EXPECT_NE(with([](DaySigns& s) { s.flow = static_cast<Flow>(5); }), "");
    // Hours and minutes become minutes after midnight, 6 × 60 + 30 = 390; 24:00 is out of range.
    EXPECT_EQ(ParseMeasureTime("6:30"), 390);
    EXPECT_EQ(ParseMeasureTime("24:00"), std::nullopt);
}

TEST(SignsFile, DaysNamesAndFreedSlots) {
    test::TempDir dir;
    Storage storage(dir.path());
    SignsFile file(storage);
    std::map<DayNumber, DaySigns> days;
    // 1 << 30 as the upper bound takes in every day number used here.
    ASSERT_TRUE(file.ReadRange(0, 1 << 30, days));
    EXPECT_TRUE(days.empty());
    EXPECT_FALSE(fs::exists(dir / kSignsFileName)) << "reading makes no file";

    DaySigns cramps;
    cramps.symptoms = 1;
    // Symptom bit 0 needs a name in slot 0 before any day may carry it.
    EXPECT_FALSE(file.WriteDay(100, cramps)) << "a symptom without a name";
    ASSERT_TRUE(file.WriteName(0, "Bloating")) << file.error();
    // Names are compared without regard to case, so no second slot may hold bloating.
    EXPECT_FALSE(file.WriteName(1, "bloating")) << "names differ beyond case";
    ASSERT_TRUE(file.WriteDay(100, cramps)) << file.error();
    DaySigns hot;
    hot.tempCentiC = 3700;
    ASSERT_TRUE(file.WriteDay(101, hot));
    hot.symptoms = 1;
    ASSERT_TRUE(file.WriteDay(102, hot));
    EXPECT_FALSE(file.WriteDay(103, Temp(4500))) << "impossible";

    // Deleting the name takes it off every day; a day left empty frees its record.
    ASSERT_TRUE(file.WriteName(0, ""));
    // Day 100 held only the symptom, so it is dropped. Day 102 keeps its temperature with the bit
    // cleared.
    ASSERT_TRUE(file.ReadRange(0, 1 << 30, days));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[101].tempCentiC, 3700);
    EXPECT_EQ(days[102].symptoms, 0u);
    const std::string bytes = dir.read(kSignsFileName);
    // The file does not shrink: it still holds five records, and the second and third are now all
    // zeros.
    ASSERT_EQ(bytes.size(), 5u * kSignsRecordLength);
    EXPECT_EQ(bytes.substr(kSignsRecordLength, 2 * kSignsRecordLength), std::string(2 * kSignsRecordLength, '\0'));
    // A new day takes the first free record.
    DaySigns heavy;
    heavy.flow = Flow::Heavy;
    // The new day fills record 2, the first zeroed one, so the size stays at five records.
    ASSERT_TRUE(file.WriteDay(200, heavy));
    EXPECT_EQ(dir.read(kSignsFileName).size(), 5u * kSignsRecordLength);
    EXPECT_EQ(dir.read(kSignsFileName)[kSignsRecordLength], 'D');
}

// nlohmann::json::parse throws if the output is not JSON.
nlohmann::json Json(const test::CliRun& r) { return nlohmann::json::parse(r.out); }

TEST(SignsCli, SetThenReadEveryFieldAndRefuseTheImpossible) {
    test::TempDir dir;
    ASSERT_EQ(Cli(dir, {"symptoms", "add", "Bloating"}).code, 0);
    // symptoms add prints the whole list in slot order.
    ASSERT_EQ(Cli(dir, {"symptoms", "add", "Acne"}).out, "[\"Bloating\",\"Acne\"]\n");
    // --symptom matches names without regard to case and the output lists them in slot order.
    // "36,55" is read as 36.55, and nothing:stretchy gives category S+.
    const test::CliRun set =
        Cli(dir,
            {"signs",  "set",           "2026-03-02", "--flow",           "heavy",  "--pain", "moderate:cramps,breasts",
             "--mood", "sad,irritable", "--symptom",  "acne,Bloating",    "--temp", "36,55",  "--time",
             "06:30",  "--disturbed",   "--mucus",    "nothing:stretchy", "--lh",   "pos",    "--pregnancy",
             "neg"});
    ASSERT_EQ(set.code, 0) << set.out;
    const nlohmann::json expected = nlohmann::json::parse(R"({"day":"2026-03-02","flow":"heavy","pain":"moderate",
        "pain_sites":["cramps","breasts"],"moods":["sad","irritable"],"symptoms":["Bloating","Acne"],"temp":36.55,
        "time":"06:30","disturbed":true,"mucus_feel":"nothing","mucus_seen":"stretchy","mucus_category":"S+",
        "lh":"pos","pregnancy":"neg"})");
    EXPECT_EQ(Json(set), expected);
    EXPECT_EQ(Json(Cli(dir, {"signs", "2026-03-02"})), expected);

    // Kept to show that each refusal below leaves the file unchanged.
    const std::string stored = dir.read(kSignsFileName);
    // A value that parses but breaks a rule exits with 1. An option value the parser does not
    // accept, such as an unknown flow word, exits with 2.
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } refused[] = {
        {{"--temp", "44.1"}, 1, "between 34 and 43"},
        {{"--temp", "33.99"}, 1, "between 34 and 43"},
        {{"--temp", "hot"}, 1, "is not a temperature"},
        {{"--time", "25:10"}, 1, "not a time of day"},
        {{"--symptom", "Headache"}, 1, "no symptom \"Headache\""},
        {{"--flow", "torrent"}, 2, "--flow"},
        {{"--mucus", "slimy:creamy"}, 2, "--mucus"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> args = {"signs", "set", "2026-03-02"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const test::CliRun run = Cli(dir, args);
        EXPECT_EQ(run.code, r.code) << run.out;
        EXPECT_NE(run.out.find(r.says), std::string::npos) << run.out;
        EXPECT_EQ(dir.read(kSignsFileName), stored) << "nothing is stored: " << r.args[0];
    }
    // On an empty folder the refusal makes no file either.
    test::TempDir empty;
    EXPECT_EQ(Cli(empty, {"signs", "set", "2026-03-02", "--temp", "44.1"}).code, 1);
    EXPECT_FALSE(fs::exists(empty / kSignsFileName));

    ASSERT_EQ(Cli(dir, {"signs", "set", "2026-03-04", "--flow", "spotting"}).code, 0);
    // Clearing one field prints the day with that field null.
    EXPECT_EQ(Json(Cli(dir, {"signs", "clear", "2026-03-02", "temp"}))["temp"], nullptr);
    const test::CliRun range = Cli(dir, {"signs", "range", "2026-03-01", "2026-03-31"});
    // Two March days have signs, 2 and 4 March, and range prints one line per day.
    EXPECT_EQ(std::count(range.out.begin(), range.out.end(), '\n'), 2) << range.out;
    // Refused: renaming to an empty name, adding an empty name, a name equal to another apart from
    // case, a name with a comma, and deleting a name that does not exist. The list stays
    // unchanged.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"symptoms", "rename", "Acne", ""},
                                                {"symptoms", "add", ""},
                                                {"symptoms", "add", "acne"},
                                                {"symptoms", "add", "a,b"},
                                                {"symptoms", "delete", "Nothing"}})
        EXPECT_EQ(Cli(dir, bad).code, 1) << bad[1] << " '" << bad[2] << "'";
    EXPECT_EQ(Cli(dir, {"symptoms", "list"}).out, "[\"Bloating\",\"Acne\"]\n");
    // Renaming keeps the slot, so 2 March shows Spots; deleting Bloating also takes it off that
    // day.
    ASSERT_EQ(Cli(dir, {"symptoms", "rename", "Acne", "Spots"}).code, 0);
    ASSERT_EQ(Cli(dir, {"symptoms", "delete", "Bloating"}).out, "[\"Spots\"]\n");
    EXPECT_EQ(Json(Cli(dir, {"signs", "2026-03-02"}))["symptoms"], nlohmann::json::parse(R"(["Spots"])"));
}

TEST(SignsCli, VaultCheckAndRestore) {
    test::TempDir dir;
    const std::string pw = "tapir-word";
    // The vault takes a password of its own.
    const std::string vpw = "tapir-vault";
    ASSERT_EQ(Cli(dir, {"set-password", "", pw}).code, 0);
    // With --password-file -, the password is read as one line from standard input. vault on reads
    // the current password and then, through --new-password-file -, the vault's own password on
    // the next line.
    ASSERT_EQ(Cli(dir, {"--password-file", "-", "signs", "set", "2026-03-03", "--temp", "3671", "--mucus", "wet:"},
                  pw + "\n")
                  .code,
              0);
    ASSERT_EQ(
        Cli(dir, {"--password-file", "-", "vault", "on", "--new-password-file", "-"}, pw + "\n" + vpw + "\n").code, 0);
    // The names and a new day go into the file the vault sealed; made from nothing in a
    // vault, the file is sealed as well (the second folder).
    test::TempDir fresh;
    // This folder has no signs file when the vault goes on.
    ASSERT_EQ(Cli(fresh, {"set-password", "", pw}).code, 0);
    ASSERT_EQ(
        Cli(fresh, {"--password-file", "-", "vault", "on", "--new-password-file", "-"}, pw + "\n" + vpw + "\n").code,
        0);
    // In both folders the symptom and a day using it are written under the vault password, and
    // check reports ok.
    for (const test::TempDir* d : {&dir, &fresh}) {
        const test::CliRun added = Cli(*d, {"--password-file", "-", "symptoms", "add", "Okapiache"}, vpw + "\n");
        ASSERT_EQ(added.code, 0) << added.out;
        ASSERT_EQ(
            Cli(*d, {"--password-file", "-", "signs", "set", "2026-03-02", "--symptom", "Okapiache", "--temp", "3655"},
                vpw + "\n")
                .code,
            0);
        EXPECT_EQ(Json(Cli(*d, {"--password-file", "-", "check"}, vpw + "\n"))["ok"], true);
    }
    EXPECT_EQ(Json(Cli(fresh, {"--password-file", "-", "signs", "2026-03-02"}, vpw + "\n"))["temp"], 36.55);
    EXPECT_EQ(fresh.read(kSignsFileName).find("Okapiache"), std::string::npos);
    std::string all;
    // Every regular file in the first folder is joined together. Okapiache is that folder's first
    // symptom, bit 1, so Temp(3655, 1) rebuilds the day record as it would be stored without the
    // vault. Neither that record, the name nor the header tag may appear.
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        std::string bytes;
        if (e.is_regular_file() && ReadWholeFile(e.path(), bytes)) all += bytes;
    }
    EXPECT_EQ(all.find("Okapiache"), std::string::npos);
    EXPECT_EQ(all.find("VMSIGNS"), std::string::npos);
    EXPECT_EQ(all.find(EncodeDayRecord(DateToDayNumber(Date{2026, 3, 2}), Temp(3655, 1))), std::string::npos);
    const nlohmann::json day = Json(Cli(dir, {"--password-file", "-", "signs", "2026-03-02"}, vpw + "\n"));
    EXPECT_EQ(day["symptoms"], nlohmann::json::parse(R"(["Okapiache"])"));
    EXPECT_EQ(Json(Cli(dir, {"--password-file", "-", "signs", "2026-03-03"}, vpw + "\n"))["mucus_category"], "S+");
    ASSERT_EQ(Cli(dir, {"--password-file", "-", "vault", "off"}, vpw + "\n").code, 0);

    // A backup, then a change, then a flipped byte that check finds; the restore brings the day back.
    const test::CliRun made = Cli(dir, {"--password-file", "-", "--today", "2026-12-13", "backup"}, vpw + "\n");
    ASSERT_EQ(made.code, 0) << made.out;
    const std::string id = Json(made)["id"];
    // Clearing 2 March after the backup lets the restore be seen bringing it back.
    ASSERT_EQ(Cli(dir, {"--password-file", "-", "signs", "clear", "2026-03-02"}, vpw + "\n").code, 0);
    std::string bytes = dir.read(kSignsFileName);
    ASSERT_GE(bytes.size(), 4u * kSignsRecordLength);
    // Flips one bit at byte 7 of the fourth record. check then exits 1 and names the signs file
    // and record 4, counting from 1.
    bytes[3 * kSignsRecordLength + 7] = static_cast<char>(bytes[3 * kSignsRecordLength + 7] ^ 1);
    dir.write(kSignsFileName, bytes);
    const test::CliRun check = Cli(dir, {"--password-file", "-", "check"}, vpw + "\n");
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(Json(check)["problems"][0]["file"], kSignsFileName) << check.out;
    EXPECT_EQ(Json(check)["problems"][0]["record"], 4) << check.out;
    ASSERT_EQ(Cli(dir, {"--password-file", "-", "restore", id}, vpw + "\n").code, 0);
    EXPECT_EQ(Json(Cli(dir, {"--password-file", "-", "signs", "2026-03-02"}, vpw + "\n"))["temp"], 36.55);
    EXPECT_EQ(Json(Cli(dir, {"--password-file", "-", "check"}, vpw + "\n"))["ok"], true);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Runs a command and returns all it wrote to standard output.
std::string Shell(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

// The exports through the real program: the CSV has the sign columns and rows for days
// with signs only; the report has its signs page; the iCalendar file holds no sign.
TEST(SignsCli, ExportsCarryTheSignsAndTheCalendarLeavesThemOut) {
    test::TempDir dir;
    Date first{2026, 1, 5};
    // Four first days 28 days apart from 5 January, each with heavy flow and severe cramps.
    for (int i = 0; i < 4; ++i, first = AddDays(first, 28)) {
        ASSERT_EQ(Cli(dir, {"mark", FormatIsoDate(first), "first"}).code, 0);
        ASSERT_EQ(Cli(dir, {"signs", "set", FormatIsoDate(first), "--flow", "heavy", "--pain", "severe:cramps"}).code,
                  0);
    }
    ASSERT_EQ(Cli(dir, {"signs", "set", "2026-01-20", "--temp", "36.70", "--lh", "pos"}).code, 0);
    const std::string csv = (dir / "out.csv").string(), pdf = (dir / "out.pdf").string(),
                      ics = (dir / "out.ics").string();
    ASSERT_EQ(Cli(dir, {"--today", "2026-06-20", "export-csv", csv}).code, 0);
    const std::string table = dir.read("out.csv");
    // rfind from position 0 tests that the table starts with this header prefix. Rows end in CR
    // LF.
    EXPECT_EQ(table.rfind("date,mark,intercourse,flow,pain,pain_sites,", 0), 0u) << table;
    EXPECT_NE(table.find("\r\n2026-01-05,first,,heavy,severe,cramps,"), std::string::npos) << table;
    // The 20 January row fills only the temperature and LH columns and leaves the rest empty.
    EXPECT_NE(table.find("\r\n2026-01-20,,,,,,,,36.70,,,,,,pos,\r\n"), std::string::npos) << table;

    // Summary, months, signs, and the temperature page for the cycle with a temperature.
    EXPECT_EQ(Cli(dir, {"--today", "2026-06-20", "report", pdf}).out, "{\"ok\":true,\"pages\":4}\n");
    const std::string text = Shell("pdftotext " + test::ShellQuote(pdf) + " -");
    EXPECT_NE(text.find("Flow and pain by cycle day"), std::string::npos) << text;
    // With four first days marked, the report counts cramps on day 1 in 3 of 3 cycles.
    EXPECT_NE(text.find("Cramps: day 1 in 3 of 3 cycles"), std::string::npos) << text;

    ASSERT_EQ(Cli(dir, {"--today", "2026-06-20", "export-ics", ics}).code, 0);
    const std::string calendar = dir.read("out.ics");
    for (const char* sign : {"heavy", "cramps", "36.7", "LH"})
        EXPECT_EQ(calendar.find(sign), std::string::npos) << sign;
}

// Six 28-day cycles, with cramps on days 1-2 in five of them, a headache on day 20 in two
// and a named symptom once; the first cycle has no signs at all.
TEST(SymptomPhases, PhasesAndWhenSignsTendToCome) {
    std::vector<CountedCycle> cycles;
    std::map<DayNumber, DaySigns> signs;
    DaySigns cramps;
    cramps.pain = Pain::Moderate;
    cramps.painSites = kCramps;
    DaySigns headache;
    headache.pain = Pain::Mild;
    headache.painSites = kHeadache;
    DaySigns acne;
    acne.symptoms = 1u << 3;
    // Seven cycles of 28 days from day 1000, each with a four-day period. Cycle 0 gets no signs.
    // Every later cycle except 3 has cramps on days 1 and 2; cycle 3 has only spotting on day 6.
    for (int i = 0; i < 7; ++i) {
        const DayNumber start = 1000 + 28 * i;
        cycles.push_back({start, 28, 4});
        if (i == 0) continue;
        if (i != 3) signs[start] = signs[start + 1] = cramps;
        if (i == 3) signs[start + 5] = DaySigns{};
        if (i == 3) signs[start + 5].flow = Flow::Spotting;
        if (i <= 2) signs[start + 19] = headache;
    }
    // Day 21 of the last cycle; slot 3 is named Acne below.
    signs[1000 + 28 * 6 + 20] = acne;
    SymptomNames names;
    names[3] = "Acne";
    const std::vector<SignCycle> withSigns = CyclesWithSigns(cycles, signs);
    // Cycle 0 has no signs, so six of the seven remain.
    ASSERT_EQ(withSigns.size(), 6u);

    // Arguments are cycle day, cycle length and period length: day 4 of a four-day period is
    // menstruation, day 14 of 28 is before ovulation and day 15 after it.
    EXPECT_EQ(PhaseOf(4, 28, 4), CyclePhase::Menstruation);
    EXPECT_EQ(PhaseOf(5, 28, 0), CyclePhase::Menstruation) << "five days when no last day was marked";
    EXPECT_EQ(PhaseOf(14, 28, 4), CyclePhase::BeforeOvulation);
    EXPECT_EQ(PhaseOf(15, 28, 4), CyclePhase::AfterOvulation);

    // Days per phase, in the order menstruation, before and after ovulation. Pain on days 1 and 2
    // in five cycles gives 10, and the headache on day 20 in two cycles gives 2 after ovulation.
    // Acne's single day 21 gives 1 after ovulation. Spotting alone adds no row.
    const std::vector<PhaseCount> counts = CountByPhase(withSigns, names);
    ASSERT_EQ(counts.size(), 4u);  // pain, cramps, headache, acne
    EXPECT_EQ(counts[0].label, "Pain");
    EXPECT_EQ(counts[0].days, (std::array<int, 3>{10, 0, 2}));
    EXPECT_EQ(counts[1].label, "Cramps");
    EXPECT_EQ(counts[3].days, (std::array<int, 3>{0, 0, 1}));

    std::vector<std::string> texts;
    for (const SignPattern& p : SignPatterns(withSigns, names)) texts.push_back(PatternText(p));
    // The en dash is split across two literals because a \x escape would otherwise take the
    // following 2 as another hex digit.
    EXPECT_EQ(texts, (std::vector<std::string>{"Pain: days 1\xE2\x80\x93"
                                               "2 in 5 of 6 cycles",
                                               "Cramps: days 1\xE2\x80\x93"
                                               "2 in 5 of 6 cycles",
                                               "Headache: day 20 in 2 of 6 cycles"}))
        << "a symptom seen once is no tendency";
    EXPECT_TRUE(SignPatterns({withSigns.begin(), withSigns.begin() + 2}, names).empty()) << "below three cycles";
}

}  // namespace
}  // namespace velmora
