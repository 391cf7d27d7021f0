/*
 * Checks the settings layer on a temporary folder: Windows-1252 and UTF-8 conversion, Calendar.ini
 * keys, the part a vault seals, the main switches, the autostart Exec line and the data folder.
 * INI sections and keys match without regard to case, and unchanged lines are kept.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/settings/Autostart.h"
#include "core/settings/DataFolder.h"
#include "core/settings/IniFile.h"
#include "core/settings/PrivateSettings.h"
#include "core/settings/Settings.h"
#include "core/storage/CodePage.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

TEST(CodePage, RoundTripsEveryByte) {
    std::string all;
    // Every byte but 0 must come back unchanged after the trip through UTF-8.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    auto back = Utf8ToCp1252(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\xe9"), "\u20ac\u00e9");
}

TEST(CodePage, RefusesWhatItCannotHold) {
    std::string bad;
    // Characters that have no byte are collected in order, each once and without the spaces, so
    // the second П is not added again.
    EXPECT_FALSE(Utf8ToCp1252("caf\u00e9 \u041f\u0440\u0438 \U0001F600 \u041f", &bad).has_value());
    EXPECT_EQ(bad, "\u041f\u0440\u0438\U0001F600");
    EXPECT_EQ(Utf8ToCp1252("caf\u00e9 \u20ac").value(), "caf\xe9 \x80");
}

TEST(Ini, KeysWithoutCaseOtherLinesKept) {
    test::TempDir dir;
    const auto f = dir / "Calendar.ini";
    dir.write("Calendar.ini", "; mine\r\n[Other]\r\nLife=keep\r\n[MAIN]\r\nlife = False\r\nExtra=1\r\n");
    // [MAIN] and life match "main" and "LIFE", and the spaces around = are ignored.
    EXPECT_EQ(ReadIni(f, "main", "LIFE", "True"), "False");
    EXPECT_EQ(ReadIni(f, "Main", "Missing", "dflt"), "dflt");
    ASSERT_TRUE(WriteIni(f, "Main", "Life", "True"));
    ASSERT_TRUE(WriteIni(f, "Main", "Calcp", "6"));
    ASSERT_TRUE(WriteIni(f, "New", "K", "v"));
    // The changed line is rewritten as Life=True, and a new key goes to the end of its section. A
    // new section comes after a blank line, and the comment and [Other] are kept, all with CRLF.
    EXPECT_EQ(dir.read("Calendar.ini"),
              "; mine\r\n[Other]\r\nLife=keep\r\n[MAIN]\r\nLife=True\r\nExtra=1\r\nCalcp=6\r\n\r\n[New]\r\nK=v\r\n");
    EXPECT_EQ(ReadIni(dir / "absent.ini", "Main", "Life", "True"), "True");
    EXPECT_EQ(ReadIni(dir.path(), "Main", "Life", "True"), "True");  // a folder is no settings file
    EXPECT_FALSE(WriteIni(dir / "no" / "dir" / "x.ini", "Main", "Life", "True"));
}

// The part of Calendar.ini a vault seals: the whole [Pauses] section (its comments too, in
// whatever case it is written, twice or not) and [Insight] AlertShown, nothing else.
TEST(PrivateSettings, SplitAndMergedBack) {
    const std::string settings =
        "[Main]\nLife=False\n[pauses]\n; mine\nPause1=2023-07-19 2024-01-23 pregnancy\n\n"
        "[Insight]\nLateAlert=True\nAlertShown=2023-06-11\nNearDays=3\n[PAUSES]\nPause2=2024-09-02 open other\n";
    // Both pause sections become one [Pauses] with CRLF line ends, leaving out the comment and
    // blank line; from [Insight] only AlertShown is taken.
    EXPECT_EQ(PrivateSettings::Extract(settings),
              "[Pauses]\r\nPause1=2023-07-19 2024-01-23 pregnancy\r\nPause2=2024-09-02 open other\r\n\r\n"
              "[Insight]\r\nAlertShown=2023-06-11\r\n");
    const std::string rest = PrivateSettings::Without(settings);
    EXPECT_EQ(rest, "[Main]\r\nLife=False\r\n[Insight]\r\nLateAlert=True\r\nNearDays=3\r\n");
    EXPECT_EQ(PrivateSettings::Extract(rest), "");
    const std::string merged = PrivateSettings::Merged(rest, PrivateSettings::Extract(settings));
    // Merging puts AlertShown at the end of [Insight] and [Pauses] at the end of the text, after a
    // blank line. An empty private part leaves the text as it was.
    EXPECT_EQ(merged,
              "[Main]\r\nLife=False\r\n[Insight]\r\nLateAlert=True\r\nNearDays=3\r\nAlertShown=2023-06-11\r\n\r\n"
              "[Pauses]\r\nPause1=2023-07-19 2024-01-23 pregnancy\r\nPause2=2024-09-02 open other\r\n");
    EXPECT_EQ(PrivateSettings::Merged(rest, ""), rest);
}

TEST(Settings, DefaultsAndExitKeys) {
    test::TempDir dir;
    const auto f = dir / "Calendar.ini";
    Settings s = Settings::Load(f);
    EXPECT_TRUE(s.switches.life && s.switches.menses && s.switches.prognos && s.switches.ovulation);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.cycles, 12);
    s.switches.life = false;
    s.cycles = 6;
    ASSERT_TRUE(s.SaveOnExit(f));
    EXPECT_EQ(dir.read("Calendar.ini"),
              "[Main]\r\nLife=False\r\nMenses=True\r\nPrognosis=True\r\nOvulation=True\r\nCalcp=6\r\n");
    Settings back = Settings::Load(f);
    EXPECT_FALSE(back.switches.life);
    EXPECT_EQ(back.cycles, 6);
    // Unparsable values keep their defaults while Start=1 is read, and LF-only line ends work too.
    dir.write("Calendar.ini", "[Main]\nLife=maybe\nCalcp=x\nStart=1\n");
    Settings odd = Settings::Load(f);
    EXPECT_TRUE(odd.switches.life);
    EXPECT_EQ(odd.cycles, 12);
    EXPECT_EQ(odd.start, 1);
}

// Whatever the folder's name holds, the entry keeps one Exec line that starts the program
// on that folder.
TEST(Autostart, ExecEscapesEveryPath) {
    struct Case {
        std::string dir, exec;
    };
    const Case cases[] = {
        {"/home/a b", "Exec=\"/opt/v\" --data-dir \"/home/a b\""},
        {"/home/a\nExec=rm -rf ~", "Exec=\"/opt/v\" --data-dir \"/home/a\\nExec=rm -rf ~\""},
        {"/x\t$y`z\"%", "Exec=\"/opt/v\" --data-dir \"/x\\t\\\\$y\\\\`z\\\\\"%%\""},
        {"/back\\slash", "Exec=\"/opt/v\" --data-dir \"/back\\\\\\\\slash\""},
    };
    for (const auto& c : cases) {
        const std::string text = AutostartEntryText("/opt/v", c.dir);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("Exec=", 0) == 0; }),
                  1)
            << text;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.exec), lines.end()) << text;
    }
}

TEST(DataFolder, CreatedPrivate) {
    test::TempDir dir;
    const auto fresh = dir / "a" / "velmora";
    // Missing parent folders are created and the path is returned as given, with the folder's mode
    // 0700.
    EXPECT_EQ(ResolveDataFolder(fresh, {}), fresh);
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

}  // namespace
}  // namespace velmora
