// The real velmora-cli on damaged, read-only and mistaken folders.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "core/storage/DayStore.h"
#include "core/storage/Storage.h"
#include "support/CliRunner.h"
#include "support/FaultyIo.h"
#include "support/TempDir.h"

namespace {

using velmora::test::Cli;
using velmora::test::CliRun;
using velmora::test::ShellQuote;
using velmora::test::TempDir;

// A fixed seed gives the same bytes on every run. Each step keeps bits from 16 up of the running
// value, cut to a char.
std::string RandomBytes(std::size_t n) {
    std::string bytes(n, '\0');
    unsigned seed = 12345;
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
}

TEST(CliTrust, CheckPassesACleanFolderAndFailsRandomMarks) {
    TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2026-01-05", "diary", "kept"}).code, 0);
    ASSERT_EQ(Cli(dir, {"mark", "2026-01-02", "first"}).code, 0);
    ASSERT_EQ(Cli(dir, {"write-note", "3", "C", "a page"}).code, 0);
    const CliRun clean = Cli(dir, {"check"});
    EXPECT_EQ(clean.code, 0) << clean.out;
    // A sound folder gives exactly this answer, with an empty problem list.
    EXPECT_EQ(clean.out, "{\"ok\":true,\"problems\":[]}\n");

    // A save stopped halfway: the check's read undoes it and tells so, but the folder is sound.
    {
        // The FaultyIo object and the Storage live only inside this block, so the halfway save has
        // ended and both are gone before the CLI runs.
        velmora::test::FaultyIo stop(velmora::test::FaultyIo::Mode::Stop, 3);
        velmora::Storage s(dir.path());
        velmora::WriteDayText(s, {2026, 1, 5}, "Diary", std::string(900, 'x'));
    }
    const CliRun undone = Cli(dir, {"check"});
    EXPECT_EQ(undone.code, 0) << undone.out;
    // The check succeeds, and its report lists the journal it undid under "recovered".
    EXPECT_EQ(undone.out.rfind("{\"ok\":true,\"problems\":[],\"recovered\":[{\"file\":\"velmora.journal\",\"what\":"
                               "\"held an unfinished change of a program that stopped",
                               0),
              0u)
        << undone.out;
    // The 900 'x's of the unfinished save never appear; the earlier text is what remains.
    EXPECT_EQ(Cli(dir, {"day", "2026-01-05"}).out.find("xxx"), std::string::npos);
    // A second check gives the clean answer, so the recovery is reported once only.
    EXPECT_EQ(Cli(dir, {"check"}).out, clean.out) << "told once";

    // 79 * 500 + 17 bytes holds 500 whole records of 79 bytes followed by 17 loose bytes, which is
    // why record 501 is the cut-off one checked below.
    dir.write("diaryr.db", RandomBytes(79 * 500 + 17));
    const CliRun damaged = Cli(dir, {"check"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.out.rfind("{\"ok\":false,\"problems\":[{\"file\":\"diaryr.db\",", 0), 0u) << damaged.out;
    EXPECT_NE(damaged.out.find("\"record\":501"), std::string::npos) << "the cut-off last record";
    // The check prints its JSON report and no error line with the program's prefix.
    EXPECT_EQ(damaged.out.find("velmora-cli:"), std::string::npos) << "the report is the whole answer";

    // Not one random record is a mark on a calendar day: the fallbacks, no absurd figure.
    EXPECT_EQ(Cli(dir, {"stats"}).out,
              "{\"average\":28,\"cycles\":[],\"duration\":5,\"last_start\":null,\"longest\":28,"
              "\"longest_start\":null,\"shortest\":28,\"shortest_start\":null,\"stddev\":0.0}\n");
    // The random records put no mark of kind 1, 2 or 3 on any day of the month view.
    const CliRun month = Cli(dir, {"month", "2026-01"});
    ASSERT_EQ(month.code, 0) << month.out;
    for (const char* kind : {"\"kind\":1", "\"kind\":2", "\"kind\":3"})
        EXPECT_EQ(month.out.find(kind), std::string::npos) << kind;
}

TEST(CliTrust, ExportOntoADataFileFailsAndTheDiaryStays) {
    TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2026-01-05", "diary", "years of notes"}).code, 0);
    // An export onto the marks file, the settings file or the lock file of the data folder is
    // refused.
    for (const char* target : {"diarym.db", "Calendar.ini", "velmora.lock"}) {
        const CliRun r = Cli(dir, {"export-diary", (dir / target).string()});
        EXPECT_EQ(r.code, 1) << target;
        EXPECT_NE(r.out.find("is a file of the data folder"), std::string::npos) << r.out;
    }
    // The diary is unchanged after the refused exports, and the check still passes.
    EXPECT_EQ(Cli(dir, {"day", "2026-01-05"}).out,
              "{\"diary\":\"years of notes\",\"image_comment\":\"\",\"plan\":\"\"}\n");
    EXPECT_EQ(Cli(dir, {"check"}).code, 0);
    // The notebook and CSV exports refuse data-folder files in the same way.
    EXPECT_EQ(Cli(dir, {"export-notebook", "1", (dir / "notem.db").string()}).code, 1);
    EXPECT_EQ(Cli(dir, {"export-csv", (dir / "diaryr.db").string()}).code, 1);
}

TEST(CliTrust, AFolderInThePlaceOfARecordFileIsAnErrorNamingIt) {
    TempDir dir;
    ASSERT_EQ(Cli(dir, {"caption", "1", "Mine"}).code, 0);
    // The notes file and the diary record file are replaced by folders of the same name. The error
    // message then carries the system's "Is a directory" text after the file name.
    std::filesystem::remove(dir / "notem.db");
    std::filesystem::create_directory(dir / "notem.db");
    std::filesystem::create_directory(dir / "diaryr.db");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"notebooks"}, {"note", "1", "A"}, {"stats"}, {"month", "2026-01"}}) {
        const CliRun r = Cli(dir, args);
        EXPECT_EQ(r.code, 1) << args[0] << ": " << r.out;
        EXPECT_NE(r.out.find(".db: Is a directory"), std::string::npos) << args[0] << ": " << r.out;
    }
}

// Declared here because it is defined after the test that uses it. Each file keeps its own copy
// inside an anonymous namespace, so the two do not clash.
std::string RunScript(const std::string& script);

// An immutable record file (chattr +i, which needs the right to set it) is read as it is;
// a write to it says the file is read-only.
TEST(CliTrust, AnImmutableRecordFileIsReadAndRefusesWrites) {
    TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2026-01-05", "diary", "fixed"}).code, 0);
    const std::string file = ShellQuote((dir / "diarym.db").string());
    // Judged by chattr's exit status and by lsattr: an error message may hold any word.
    const std::string made = RunScript("chattr +i " + file + " && lsattr -d " + file + " && echo chattr-exit=0");
    // The flag column is the first field of lsattr's output, before the first space.
    const std::string flags = made.substr(0, made.find(' '));
    if (made.find("chattr-exit=0") == std::string::npos || flags.find('i') == std::string::npos)
        GTEST_SKIP() << "the immutable flag cannot be set here (needs root on ext2/3/4, btrfs or xfs): " << made;
    const CliRun day = Cli(dir, {"day", "2026-01-05"});
    const CliRun write = Cli(dir, {"write-day", "2026-01-05", "diary", "changed"});
    // The flag is cleared before any check, so the folder can still be removed afterwards; an
    // immutable file cannot be deleted.
    RunScript("chattr -i " + file);
    EXPECT_EQ(day.out, "{\"diary\":\"fixed\",\"image_comment\":\"\",\"plan\":\"\"}\n");
    EXPECT_EQ(write.code, 1);
    EXPECT_NE(write.out.find("diarym.db: the file is read-only"), std::string::npos) << write.out;
}

std::string RunScript(const std::string& script) {
    FILE* p = popen(("sh -c " + ShellQuote(script) + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    pclose(p);
    return out;
}

// Runs the CLI with each command on a read-only bind mount of dir, in a mount namespace
// of our own: the rights of root do not get past it, as they would past a chmod. Each
// answer is "<command>", what it printed and "exit=N"; empty when this cannot be done here.
std::string OnReadOnlyMount(const TempDir& dir, const std::string& options, const std::string& commands) {
    // Without user and mount namespaces, the empty answer tells callers to skip.
    if (RunScript("unshare -rm true && echo yes").find("yes") == std::string::npos) return {};
    const std::string ro = ShellQuote((dir / "ro").string());
    std::filesystem::create_directories(dir / "ro");
    // options is pasted in as it stands, so it must begin with a blank, as " --password pw" does.
    const std::string cli = ShellQuote(VELMORA_CLI_PATH) + options + " --data-dir " + ro;
    // The script first tries a read-only bind in one step. If that fails, it binds and then
    // remounts read-only. If both fail, it exits 0, so no "<" marker is printed. Each command is
    // passed unquoted as $c, so the shell splits it into words.
    const std::string run = "mount --bind -o ro " + ShellQuote(dir.path().string()) + " " + ro +
                            " 2>/dev/null || { mount --bind " + ShellQuote(dir.path().string()) + " " + ro +
                            " && mount -o remount,bind,ro " + ro +
                            "; } || exit 0; "
                            "for c in " +
                            commands + "; do echo \"<$c>\"; " + cli + " $c 2>&1; echo \"exit=$?\"; done";
    const std::string out = RunScript("unshare -rm sh -c " + ShellQuote(run));
    // No "<" marker means no command ran, which the function reports as empty.
    return out.find("<") == std::string::npos ? std::string() : out;
}

// Cuts from "<command>" up to the next '<'. For the last command find returns npos, and substr
// then runs to the end of the output.
std::string AnswerTo(const std::string& out, const std::string& command) {
    const std::size_t from = out.find("<" + command + ">");
    const std::size_t to = out.find('<', from + 1);
    return from == std::string::npos ? std::string() : out.substr(from, to - from);
}

TEST(CliTrust, ReadOnlyMountReadsEverythingAndRefusesWrites) {
    TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2026-01-05", "diary", "stored text"}).code, 0);
    ASSERT_EQ(Cli(dir, {"caption", "2", "Garden"}).code, 0);
    ASSERT_EQ(Cli(dir, {"mark", "2026-01-02", "first"}).code, 0);
    // The data has a password, so every command on the mount gets --password pw through options.
    ASSERT_EQ(Cli(dir, {"set-password", "", "pw"}).code, 0);
    const std::string out = OnReadOnlyMount(dir, " --password pw",
                                            "'day 2026-01-05' notebooks diary-days 'month 2026-01' stats check "
                                            "'write-day 2026-01-05 diary lost' 'mark 2026-01-09 first' 'caption 2 x'");
    if (out.empty())
        GTEST_SKIP()
            << "a read-only bind mount cannot be made here (needs user and mount namespaces: unshare -rm, mount)";
    auto answer = [&](const std::string& command) { return AnswerTo(out, command); };
    EXPECT_NE(answer("day 2026-01-05").find("\"diary\":\"stored text\""), std::string::npos) << out;
    // The caption gave notebook 2 the name Garden; notebook 1 still shows Phone.
    EXPECT_NE(answer("notebooks").find("[\"Phone\",\"Garden\","), std::string::npos) << out;
    EXPECT_NE(answer("diary-days").find("[\"2026-01-05\"]"), std::string::npos) << out;
    EXPECT_NE(
        answer("month 2026-01").find("{\"day\":2,\"fertile\":false,\"future\":false,\"intercourse\":\"\",\"kind\":1"),
        std::string::npos)
        << out;
    EXPECT_NE(answer("stats").find("\"last_start\":\"2026-01-02\""), std::string::npos) << out;
    EXPECT_NE(answer("check").find("{\"ok\":true,\"problems\":[]}"), std::string::npos) << out;
    for (const char* c : {"day 2026-01-05", "notebooks", "diary-days", "month 2026-01", "stats", "check"})
        EXPECT_NE(answer(c).find("exit=0"), std::string::npos) << c << "\n" << out;
    for (const char* c : {"write-day 2026-01-05 diary lost", "mark 2026-01-09 first", "caption 2 x"}) {
        EXPECT_NE(answer(c).find("exit=1"), std::string::npos) << c << "\n" << out;
        EXPECT_NE(answer(c).find("is read-only"), std::string::npos) << c << "\n" << out;
    }
    // After the mount is gone, the real folder still holds the stored text.
    EXPECT_EQ(Cli(dir, {"--password-file", "-", "day", "2026-01-05"}, "pw\n").out,
              "{\"diary\":\"stored text\",\"image_comment\":\"\",\"plan\":\"\"}\n");
}

// A save stopped halfway on a disk that is then mounted read-only: its change cannot be
// undone there, so nothing is shown half done, no key is made, and each command says why.
TEST(CliTrust, AnUnfinishedChangeOnAReadOnlyMountIsSaidNotShownHalfDone) {
    TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2026-01-05", "diary", "stored text"}).code, 0);
    {
        // The save is stopped halfway as in the check test, but here the folder is mounted
        // read-only before any command can undo it.
        velmora::test::FaultyIo stop(velmora::test::FaultyIo::Mode::Stop, 3);
        velmora::Storage s(dir.path());
        velmora::WriteDayText(s, {2026, 1, 5}, "Diary", std::string(900, 'x'));
    }
    // No password is given, because none was set.
    const std::string out = OnReadOnlyMount(dir, "", "'day 2026-01-05' stats diary-days check");
    if (out.empty())
        GTEST_SKIP()
            << "a read-only bind mount cannot be made here (needs user and mount namespaces: unshare -rm, mount)";
    for (const char* c : {"day 2026-01-05", "stats", "diary-days", "check"}) {
        const std::string a = AnswerTo(out, c);
        // Each command fails with exit 1 and names the unfinished change it cannot undo on a
        // read-only folder.
        EXPECT_NE(a.find("exit=1"), std::string::npos) << c << "\n" << out;
        EXPECT_NE(a.find("an unfinished change of a program that stopped, which cannot be undone while the folder is "
                         "read-only"),
                  std::string::npos)
            << c << "\n"
            << out;
        EXPECT_EQ(a.find("xxx"), std::string::npos) << c;
    }
    // Where it may be written, the next command undoes the change.
    EXPECT_EQ(Cli(dir, {"day", "2026-01-05"}).out,
              "{\"diary\":\"stored text\",\"image_comment\":\"\",\"plan\":\"\"}\n");
}

}  // namespace
