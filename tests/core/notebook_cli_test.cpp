// Runs the real velmora-cli notebook, import and export commands on a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/crypto/Scramble.h"
#include "core/storage/DayNumber.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace {

using velmora::test::Cli;
using velmora::test::CliRun;

// Each call runs the program on the same TempDir, so later commands see what earlier ones stored.
TEST(NotebookCli, CaptionsAndPages) {
    velmora::test::TempDir dir;
    CliRun r = Cli(dir, {"notebooks"});
    ASSERT_EQ(r.code, 0) << r.out;
    // The 51 characters are the bracket and the first five quoted captions with their commas.
    EXPECT_EQ(r.out.substr(0, 51), "[\"Phone\",\"Addresses\",\"Recipes\",\"Money\",\"Inventory\",");
    EXPECT_NE(r.out.find("\"Book #20\"]\n"), std::string::npos) << r.out;

    EXPECT_EQ(Cli(dir, {"caption", "2", "Friends  "}).out, "{\"ok\":true}\n");
    // The page is written under m and read under M, so the letter's case does not matter.
    EXPECT_EQ(Cli(dir, {"write-note", "2", "m", "Mo\u00efra\n12 Rue"}).out, "{\"ok\":true}\n");
    EXPECT_EQ(Cli(dir, {"note", "2", "M"}).out, "{\"caption\":\"Friends\",\"text\":\"Mo\u00efra\\n12 Rue\"}\n");
    EXPECT_EQ(Cli(dir, {"note", "1", "M"}).out, "{\"caption\":\"Phone\",\"text\":\"\"}\n");

    EXPECT_EQ(Cli(dir, {"export-notebook", "2", (dir / "n.txt").string()}).out, "{\"ok\":true}\n");
    // The export uses CRLF line ends and writes ï as the single byte 0xEF. Only page M, the one
    // with text, appears, followed by a line of 60 dashes.
    EXPECT_EQ(dir.read("n.txt"), "\r\nM\r\nMo\xEFra\r\n12 Rue\r\n\r\n" + std::string(60, '-') + "\r\n");

    // An emptied page is stored empty; an empty caption brings the default back.
    EXPECT_EQ(Cli(dir, {"write-note", "2", "M", ""}).out, "{\"ok\":true}\n");
    EXPECT_EQ(Cli(dir, {"caption", "2", ""}).out, "{\"ok\":true}\n");
    EXPECT_EQ(Cli(dir, {"note", "2", "m"}).out, "{\"caption\":\"Addresses\",\"text\":\"\"}\n");

    // Exit code 2 marks a bad argument: notebook 21 is past the twenty, and "AB" is not one
    // letter.
    EXPECT_EQ(Cli(dir, {"note", "21", "A"}).code, 2);
    EXPECT_EQ(Cli(dir, {"note", "1", "AB"}).code, 2);
    // Text that the stored code page cannot hold fails with exit code 1 and a message prefixed
    // with the program name.
    r = Cli(dir, {"write-note", "1", "A", "\u041f\u0440\u0438"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.rfind("velmora-cli: ", 0), 0u) << r.out;
}

TEST(ImportCli, ImportThenExportTheDiary) {
    velmora::test::TempDir dir, old;
    const int day = velmora::DateToDayNumber({2003, 3, 5});
    const std::string line = std::to_string(day) + ",\"" + velmora::ScrambleText("1", "613074") + "\",1,\"" +
                             velmora::ScrambleText("Shop", "613074") + "\",\"" +
                             velmora::ScrambleText("Sunny\xA6then rain", "613074") + "\"\r\n";
    old.write("diary.dat", line);
    old.write("events.dat", std::to_string(day) + ",\"Birthday\",\"Ann\",0\r\n" + std::to_string(day) +
                                ",\"Holiday\",\"Spring\",0\r\n");
    // Importing twice reports the same counts, and only one Ann event exists afterwards, so a
    // second import adds no copies.
    EXPECT_EQ(Cli(dir, {"import-v1", old.path().string()}).out, "{\"days\":2,\"events\":1,\"marks\":1}\n");
    EXPECT_EQ(Cli(dir, {"import-v1", old.path().string()}).out, "{\"days\":2,\"events\":1,\"marks\":1}\n");
    CliRun events = Cli(dir, {"events", "2003-03"});
    EXPECT_EQ(events.out.find("\"text\":\"Ann\""), events.out.rfind("\"text\":\"Ann\"")) << "one event, not two";
    EXPECT_NE(events.out.find("\"frequency\":\"Yearly"), std::string::npos) << events.out;

    EXPECT_EQ(Cli(dir, {"export-diary", (dir / "diary.txt").string()}).out, "{\"ok\":true}\n");
    // Byte 0xA6 in the imported diary text comes out as a line break between "Sunny" and "then
    // rain".
    EXPECT_EQ(dir.read("diary.txt"),
              "\r\nWednesday, March 5, 2003\r\nDiary:\r\nSunny\r\nthen rain\r\nPlan:\r\nShop\r\n\r\n" +
                  std::string(60, '-') + "\r\n");

    // A bad day number in events.dat fails the import. The message names the file and line, and
    // tells what had already been written.
    old.write("events.dat", "x,\"Birthday\",\"Ann\",0\r\n");
    CliRun bad = Cli(dir, {"import-v1", old.path().string()});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("events.dat, line 1"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("already written: 1 marks"), std::string::npos) << bad.out;

    // A path inside a missing folder makes the export fail, with the file name in the message.
    CliRun unwritable = Cli(dir, {"export-diary", (dir / "no" / "such" / "folder.txt").string()});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.out.find("folder.txt"), std::string::npos) << unwritable.out;
}

}  // namespace
