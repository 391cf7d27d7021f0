// Runs the real velmora-cli on a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace {

using velmora::test::Cli;
using velmora::test::CliRun;

// Each command prints one JSON line. "record" numbers the stored records in the order they were
// made: 1, 2, then 3 below.
TEST(Cli, MarksStatsAndMonth) {
    velmora::test::TempDir dir;
    EXPECT_EQ(Cli(dir, {"mark", "2026-11-03", "first"}).out, "{\"day\":\"2026-11-03\",\"kind\":1,\"record\":1}\n");
    // Toggling a day that has no mark sets kind 1 and also reports its empty intercourse text.
    EXPECT_EQ(Cli(dir, {"toggle", "2026-12-01", "first"}).out,
              "{\"day\":\"2026-12-01\",\"intercourse\":\"\",\"kind\":1,\"record\":2}\n");
    // An intercourse entry on a day without a mark makes its own record and reports no kind.
    EXPECT_EQ(Cli(dir, {"intercourse", "2026-12-02", "23:00"}).out,
              "{\"day\":\"2026-12-02\",\"intercourse\":\"23:00\",\"record\":3}\n");
    // The record holds 30 characters: a longer text is refused as a usage error, never cut.
    const CliRun tooLong = Cli(dir, {"intercourse", "2026-12-03", std::string(31, 'x')});
    EXPECT_EQ(tooLong.code, 2) << tooLong.out;
    EXPECT_NE(tooLong.out.find("at most 30 characters"), std::string::npos) << tooLong.out;
    // Exactly 30 characters is the boundary and is accepted.
    EXPECT_EQ(Cli(dir, {"intercourse", "2026-12-03", std::string(30, 'x')}).code, 0);
    // Two starts, 2026-11-03 and 2026-12-01, are 28 days apart (27 days left in November plus 1).
    // That gives one cycle, so average, longest and shortest are all 28 and stddev is 0.0.
    // last_start is the later start, whose cycle is not yet complete.
    EXPECT_EQ(Cli(dir, {"stats"}).out,
              "{\"average\":28,\"cycles\":[{\"bleeding\":null,\"length\":28,\"start\":\"2026-11-03\"}],\"duration\":5,"
              "\"last_start\":\"2026-12-01\",\"longest\":28,\"longest_start\":\"2026-11-03\","
              "\"shortest\":28,\"shortest_start\":\"2026-11-03\",\"stddev\":0.0}\n");
    // --today pins the date, so "future" and the "Today" status do not depend on the clock;
    // --selected picks day 2.
    CliRun month = Cli(dir, {"--today", "2026-12-02", "month", "2026-12", "--selected", "2026-12-02"});
    ASSERT_EQ(month.code, 0) << month.out;
    // Day 2 holds only the intercourse text, so its kind is 0. Its status joins "Today" and
    // "Intercourse" with two blanks.
    EXPECT_NE(month.out.find("{\"day\":2,\"fertile\":false,\"future\":false,\"intercourse\":\"23:00\",\"kind\":0,"
                             "\"ovulation\":false,\"status\":\"Today  Intercourse\"}"),
              std::string::npos)
        << month.out;
    // Day 29 lies after the pinned today, so it is marked future.
    EXPECT_NE(month.out.find("{\"day\":29,\"fertile\":false,\"future\":true,"), std::string::npos) << month.out;
}

TEST(Cli, TextsPasswordAndErrors) {
    velmora::test::TempDir dir;
    // Non-ASCII Latin text such as é is stored and read back unchanged.
    EXPECT_EQ(Cli(dir, {"write-day", "2026-12-12", "diary", "Caf\u00e9 at noon"}).out, "{\"ok\":true}\n");
    EXPECT_EQ(Cli(dir, {"day", "2026-12-12"}).out,
              "{\"diary\":\"Caf\u00e9 at noon\",\"image_comment\":\"\",\"plan\":\"\"}\n");
    EXPECT_EQ(Cli(dir, {"diary-days"}).out, "[\"2026-12-12\"]\n");

    // Cyrillic text is refused with exit 1, a failure rather than a usage error, and the message
    // starts with the program's prefix.
    CliRun cyr = Cli(dir, {"write-day", "2026-12-12", "plan", "\u041f\u0440\u0438\u0432\u0435\u0442"});
    EXPECT_EQ(cyr.code, 1);
    // rfind with position 0 can only match at the start, so this tests that the output begins with
    // the prefix.
    EXPECT_EQ(cyr.out.rfind("velmora-cli: ", 0), 0u) << cyr.out;

    // An empty old password is accepted because the data has no password yet.
    EXPECT_EQ(Cli(dir, {"set-password", "", "pw"}).out, "{\"ok\":true}\n");
    // Once a password is set, a read without one fails, since the test's standard input is not a
    // terminal.
    EXPECT_EQ(Cli(dir, {"day", "2026-12-12"}).code, 1);
    // "-" reads the password from standard input, here "pw\n".
    EXPECT_EQ(Cli(dir, {"--password-file", "-", "day", "2026-12-12"}, "pw\n").out,
              "{\"diary\":\"Caf\u00e9 at noon\",\"image_comment\":\"\",\"plan\":\"\"}\n");
    EXPECT_EQ(Cli(dir, {"set-password", "wrong", "x"}).code, 1);
    // "pw" was accepted as a new password, but nine characters are refused with exit 1.
    EXPECT_EQ(Cli(dir, {"set-password", "pw", "abcdefghi"}).code, 1);
    // Exit 2 marks usage errors: an impossible date, an unknown mark kind and an unknown command.
    EXPECT_EQ(Cli(dir, {"mark", "2026-02-30", "first"}).code, 2);
    EXPECT_EQ(Cli(dir, {"mark", "2026-02-03", "sideways"}).code, 2);
    EXPECT_EQ(Cli(dir, {"bogus"}).code, 2);
}

TEST(Cli, UnwritableFolderIsReported) {
    velmora::test::TempDir dir;
    // An empty record file that only its owner may read makes the data folder unwritable for the
    // mark below.
    dir.write("diaryr.db", "");
    std::filesystem::permissions(dir / "diaryr.db", std::filesystem::perms::owner_read);
    // Where a process may write despite the mode bits, as root may, the file stays writable and
    // the test cannot prove anything, so it is skipped.
    if (::access((dir / "diaryr.db").c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore permissions";
    CliRun r = Cli(dir, {"mark", "2026-02-03", "first"});
    EXPECT_EQ(r.code, 1);
}

}  // namespace

namespace {

// Runs script with sh -c and returns its standard output and error together. The exit status is
// dropped, so callers echo "exit=$?" inside the script to see it.
std::string RunScript(const std::string& script) {
    FILE* p = popen(("sh -c " + velmora::test::ShellQuote(script) + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    // Reads in 4096-byte chunks until fread returns 0 at end of output.
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    pclose(p);
    return out;
}

// A full disk, for real: a small tmpfs mounted in a mount namespace of our own. The
// failed save says why, and the old text is still there.
TEST(Cli, FullDiskFailsTheSaveAndKeepsTheOldText) {
    velmora::test::TempDir dir;
    const std::string d = velmora::test::ShellQuote((dir / "mnt").string());
    // Every CLI call in the script points at the folder that becomes the tmpfs mount.
    const std::string cli = velmora::test::ShellQuote(VELMORA_CLI_PATH) + " --data-dir " + d;
    // unshare -rm makes a user namespace mapped to root and a private mount namespace, which is
    // what allows mounting tmpfs without real root.
    if (RunScript("unshare -rm true && echo yes").find("yes") == std::string::npos)
        GTEST_SKIP() << "no user and mount namespaces here (unshare -rm fails), so no tmpfs can be mounted";
    const std::string oldText(1000, 'a');
    // Inside the namespace, the script mounts a 128k tmpfs and saves 1000 'a's and a neighbouring
    // day. dd then fills the rest of the disk, a 4000-character save is tried and its exit status
    // echoed, and day 2026-01-05 is read back. If the mount fails, the script exits 0 before any
    // "exit=" line is printed.
    const std::string script = "mkdir -p " + d + " && unshare -rm sh -c '" + "mount -t tmpfs -o size=128k tmpfs " + d +
                               " || exit 0; " + cli + " write-day 2026-01-05 diary " + oldText + " >/dev/null; " + cli +
                               " write-day 2026-01-06 diary neighbour >/dev/null; " + "dd if=/dev/zero of=" + d +
                               "/filler bs=4096 2>/dev/null; " + cli + " write-day 2026-01-05 diary " +
                               std::string(4000, 'c') + "; echo \"exit=$?\"; " + cli + " day 2026-01-05'";
    const std::string out = RunScript(script);
    // No "exit=" line means the mount step exited early, so the disk was never made full.
    if (out.find("exit=") == std::string::npos) GTEST_SKIP() << "tmpfs cannot be mounted here: " << out;
    EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
    EXPECT_NE(out.find("No space left on device"), std::string::npos) << out;
    // The read after the failed save must still show all 1000 'a's.
    EXPECT_NE(out.find("{\"diary\":\"" + oldText + "\""), std::string::npos) << out;
}

// Passwords kept off the command line: a file, standard input, and set-password reading
// the old and the new password the same way.
TEST(Cli, PasswordFromFileOrStandardInput) {
    velmora::test::TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2026-12-12", "diary", "kept"}).code, 0);
    // Without an OLD argument, set-password reads the new password from standard input; the data
    // has no password yet.
    EXPECT_EQ(Cli(dir, {"set-password", "--new-password-file", "-"}, "first pw\n").out, "{\"ok\":true}\n");
    const std::string text = "{\"diary\":\"kept\",\"image_comment\":\"\",\"plan\":\"\"}\n";

    // Only the first line counts, and its trailing CR is dropped, so the password is "first pw".
    dir.write("pw.txt", "first pw\r\nignored second line\n");
    // A password file is the user's alone (one others can read is refused).
    std::filesystem::permissions(dir / "pw.txt",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Cli(dir, {"--password-file", (dir / "pw.txt").string(), "day", "2026-12-12"}).out, text);
    EXPECT_EQ(Cli(dir, {"--password-file", "-", "day", "2026-12-12"}, "first pw\n").out, text);
    // A prefix of the right password is refused.
    EXPECT_EQ(Cli(dir, {"--password-file", "-", "day", "2026-12-12"}, "first p\n").code, 1);
    // Not a terminal and no password given: refused, with a hint, never a hang.
    CliRun none = Cli(dir, {"day", "2026-12-12"});
    EXPECT_EQ(none.code, 1);
    // The refusal names --password-file as the way to give a password.
    EXPECT_NE(none.out.find("--password-file"), std::string::npos) << none.out;
    // A password file that does not exist is a failure, exit 1.
    EXPECT_EQ(Cli(dir, {"--password-file", (dir / "absent").string(), "day", "2026-12-12"}).code, 1);

    // Old then new password, one line each, from standard input.
    EXPECT_EQ(Cli(dir, {"--password-file", "-", "set-password", "--new-password-file", "-"}, "first pw\nsecond\n").out,
              "{\"ok\":true}\n");
    // The new password opens the data, so the change took effect.
    EXPECT_EQ(Cli(dir, {"--password-file", "-", "day", "2026-12-12"}, "second\n").out, text);
    EXPECT_EQ(Cli(dir, {"--password-file", "-", "set-password", "--new-password-file", "-"}, "wrong\nthird\n").code, 1);
    EXPECT_EQ(Cli(dir, {"set-password", "second"}).code, 2);  // OLD without NEW
}

// "old, then new" from standard input reads exactly those two lines, with a password
// stored or not; anything else changes nothing and says why.
TEST(Cli, SetPasswordFromStandardInputReadsOldThenNew) {
    // Both passwords come from standard input: the first line is the old one, the second the new
    // one.
    const std::vector<std::string> args = {"--password-file", "-", "set-password", "--new-password-file", "-"};
    struct Case {
        const char* stored;  // "" : none
        const char* input;
        int code;
        const char* opensWith;  // the password the data has afterwards
        const char* says;
    } cases[] = {
        {"", "\nnew\n", 0, "new", ""},
        {"", "x\nnew\n", 1, "", "the data has no password"},
        {"", "\nnew\nextra\n", 1, "", "more than the old and the new password"},
        {"", "\n", 1, "", "no password on standard input"},
        {"old", "old\nnew\n", 0, "new", ""},
        {"old", "\nnew\n", 1, "old", "wrong old password"},
        {"old", "old\n\n", 0, "", ""},
    };
    // A fresh folder for each case keeps the cases apart.
    for (const Case& c : cases) {
        velmora::test::TempDir dir;
        ASSERT_EQ(Cli(dir, {"write-day", "2026-12-12", "diary", "kept"}).code, 0);
        // An empty stored entry skips setting a password, so the data starts without one.
        if (*c.stored) {
            ASSERT_EQ(Cli(dir, {"set-password", "", c.stored}).code, 0);
        }
        const CliRun r = Cli(dir, args, c.input);
        EXPECT_EQ(r.code, c.code) << c.input << r.out;
        // An empty "says" is found at position 0 of any output, so those cases check only the exit
        // code and the password afterwards.
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.input << r.out;
        // --password "" opens data that has no password. The case "old\n\n" therefore shows that
        // an empty new password removes the stored one.
        const CliRun day = Cli(dir, {"--password", c.opensWith, "day", "2026-12-12"});
        EXPECT_EQ(day.code, 0) << c.input << ": the data opens with \"" << c.opensWith << "\"" << day.out;
    }
}

// A read on a folder that is not there says so and leaves nothing behind.
TEST(Cli, AReadOfAMissingFolderCreatesNothing) {
    velmora::test::TempDir holder;
    const std::string missing = (holder / "nowhere").string();
    // Each command only reads, and none of them may create the missing folder.
    for (const char* command : {"stats", "month 2026-01", "check", "notebooks", "diary-days"}) {
        const std::string out = RunScript(velmora::test::ShellQuote(VELMORA_CLI_PATH) + " --data-dir " +
                                          velmora::test::ShellQuote(missing) + " " + command + "; echo \"exit=$?\"");
        EXPECT_NE(out.find("exit=1"), std::string::npos) << command << out;
        EXPECT_NE(out.find("does not exist"), std::string::npos) << command << out;
        // The folder is still absent after the failed command.
        EXPECT_FALSE(std::filesystem::exists(missing)) << command;
    }
}

// A read of a folder that is there but empty answers with nothing and leaves it empty; the
// first change then makes the files.
TEST(Cli, AReadOfAnEmptyFolderCreatesNothing) {
    velmora::test::TempDir dir;
    // Twelve read commands run on an empty folder; each succeeds and writes no file.
    for (const char* command : {"stats", "month 2026-01", "check", "notebooks", "diary-days", "day 2026-01-01",
                                "note 1 a", "events 2026-01", "today", "backups", "cycle", "due 09:00"}) {
        const std::string out =
            RunScript(velmora::test::ShellQuote(VELMORA_CLI_PATH) + " --data-dir " +
                      velmora::test::ShellQuote(dir.path().string()) + " " + command + " 2>&1; echo \"exit=$?\"");
        EXPECT_NE(out.find("exit=0"), std::string::npos) << command << out;
        // The folder is still empty after every read.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << command << " made files";
    }
    // The first write then creates the files, and the day reads back.
    EXPECT_EQ(Cli(dir, {"write-day", "2026-01-01", "diary", "first"}).code, 0);
    const CliRun day = Cli(dir, {"day", "2026-01-01"});
    EXPECT_NE(day.out.find("\"diary\":\"first\""), std::string::npos) << day.out;
}

TEST(Cli, NewDataFolderIsPrivate) {
    velmora::test::TempDir holder;
    const auto fresh = holder / "data";
    std::string cmd = std::string(VELMORA_CLI_PATH) + " --data-dir " + velmora::test::ShellQuote(fresh.string()) +
                      " write-day 2026-12-12 diary private >/dev/null 2>&1";
    // The folder does not exist before this write, so the CLI creates it.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    // Masking with 07777 keeps all mode bits, including setuid, setgid and sticky. The folder must
    // be exactly 0700 and the record file exactly 0600.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((fresh / "diarym.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
