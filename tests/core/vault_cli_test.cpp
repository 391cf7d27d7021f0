// velmora-cli on a vault: the whole path a user takes, through the real program.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/DayStore.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::Cli;
using test::CliRun;

const std::string kDiary = "Diary text about the okapi";
const std::string kNote = "Notebook text about the narwhal";
const std::string kEvent = "Event text about the quokka";
const std::string kPlainPassword = "tapir-word";
const std::string kPassword = "vault-word";

// The password given as a script should: on standard input, never among the arguments.
CliRun WithPassword(const test::TempDir& dir, const std::string& password, std::vector<std::string> args,
                    const std::string& more = {}) {
    args.insert(args.begin(), {"--password-file", "-"});
    return Cli(dir, args, password + "\n" + more);
}

// The diary as a reader of the plain record format gets it from a copy of the files,
// without anything this program adds beside them.
std::string PlainReaderDiary(const test::TempDir& dir, const fs::path& copy, const std::string& password) {
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const char* name : {"diarym.db", "notem.db"}) fs::copy(dir / name, copy / name);
    Storage s(copy);
    const KeySetupResult key = KeySetup(s, password);
    if (!key.numeric) return {};
    return DecryptStored(ReadDayText(s, Date{2024, 3, 5}, "Diary"), key.dataKey);
}

std::string FolderBytes(const test::TempDir& dir) {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        std::string bytes;
        if (e.is_regular_file() && ReadWholeFile(e.path(), bytes)) all += bytes;
    }
    return all;
}

TEST(VaultCli, OnSealsOffGivesThePlainFormatBack) {
    test::TempDir dir, reader;
    ASSERT_EQ(Cli(dir, {"write-day", "2024-03-05", "diary", kDiary}).code, 0);
    ASSERT_EQ(Cli(dir, {"write-note", "1", "A", kNote}).code, 0);
    ASSERT_EQ(Cli(dir, {"add-event", "2024-03-07", kEvent}).code, 0);
    ASSERT_EQ(Cli(dir, {"pause", "add", "2023-07-19", "2024-01-23", "--kind", "pregnancy"}).code, 0);
    const CliRun noPassword = Cli(dir, {"vault", "on"});
    EXPECT_EQ(noPassword.code, 1);
    EXPECT_NE(noPassword.out.find("set a password first"), std::string::npos) << noPassword.out;
    ASSERT_EQ(Cli(dir, {"set-password", "", kPlainPassword}).code, 0);
    const std::string plainDiarym = dir.read("diarym.db");
    ASSERT_EQ(PlainReaderDiary(dir, reader / "before", kPlainPassword), kDiary);

    // The vault asks for a new password: the present one is in every copy made before.
    const CliRun same =
        WithPassword(dir, kPlainPassword, {"vault", "on", "--new-password-file", "-"}, kPlainPassword + "\n");
    EXPECT_EQ(same.code, 1);
    EXPECT_NE(same.out.find("new password"), std::string::npos) << same.out;
    const CliRun on = WithPassword(dir, kPlainPassword, {"vault", "on", "--new-password-file", "-"}, kPassword + "\n");
    ASSERT_EQ(on.code, 0) << on.out;
    const auto reply = nlohmann::json::parse(on.out);
    EXPECT_EQ(reply["vault"], true);
    const std::string code = reply["recovery_code"];
    EXPECT_EQ(Cli(dir, {"vault", "status"}).out, "{\"vault\":true}\n");

    EXPECT_GE(reply["unencrypted_backups_removed"].get<int>(), 1);
    EXPECT_EQ(nlohmann::json::parse(WithPassword(dir, kPassword, {"backups"}).out).size(), 1u);
    // A pause added inside the vault is sealed like the one that was moved in.
    ASSERT_EQ(WithPassword(dir, kPassword, {"pause", "add", "2024-09-02", "open"}).code, 0);
    const std::string all = FolderBytes(dir);
    for (const std::string& secret : {kDiary, kNote, kEvent, kPassword, kPlainPassword, code, std::string("2023-07-19"),
                                      std::string("2024-01-23"), std::string("2024-09-02")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    const std::string pauses = R"([{"from":"2023-07-19","kind":"pregnancy","n":1,"to":"2024-01-23"},)"
                               R"({"from":"2024-09-02","kind":"other","n":2,"to":null}])"
                               "\n";
    EXPECT_EQ(WithPassword(dir, kPassword, {"pause", "list"}).out, pauses);
    // A sealed file is longer than its records: the check reads the records' length.
    const CliRun check = WithPassword(dir, kPassword, {"check"});
    EXPECT_EQ(check.out, "{\"ok\":true,\"problems\":[]}\n");
    EXPECT_NE(PlainReaderDiary(dir, reader / "sealed", kPassword), kDiary);

    const CliRun day = WithPassword(dir, kPassword, {"day", "2024-03-05"});
    EXPECT_EQ(day.code, 0);
    EXPECT_NE(day.out.find(kDiary), std::string::npos) << day.out;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--password-file", "-", "day", "2024-03-05"},
                                                 std::vector<std::string>{"day", "2024-03-05"},
                                                 std::vector<std::string>{"--password-file", "-", "vault", "off"}}) {
        const CliRun refused = Cli(dir, args, "wrong\n");
        EXPECT_EQ(refused.code, 1) << refused.out;
        EXPECT_EQ(refused.out.find(kDiary), std::string::npos);
    }

    // A forgotten password: the recovery code opens the vault and sets a new one, both read
    // from standard input.
    const CliRun recovered =
        Cli(dir, {"--recovery-code-file", "-", "set-password", "--new-password-file", "-"}, code + "\nnew-word\n");
    ASSERT_EQ(recovered.code, 0) << recovered.out;
    EXPECT_EQ(WithPassword(dir, kPassword, {"day", "2024-03-05"}).code, 1);
    ASSERT_EQ(WithPassword(dir, "new-word", {"set-password", "--new-password-file", "-"}, kPassword + "\n").code, 0);
    // Given on the command line, the code still works, with a warning.
    const CliRun visible = Cli(dir, {"--recovery-code", code, "day", "2024-03-05"});
    EXPECT_EQ(visible.code, 0);
    EXPECT_NE(visible.out.find("warning: a recovery code on the command line"), std::string::npos) << visible.out;

    const CliRun off = WithPassword(dir, kPassword, {"vault", "off"});
    ASSERT_EQ(off.code, 0) << off.out;
    EXPECT_EQ(off.out, "{\"vault\":false}\n");
    EXPECT_NE(dir.read("Calendar.ini")
                  .find("[Pauses]\r\nPause1=2023-07-19 2024-01-23 pregnancy\r\n"
                        "Pause2=2024-09-02 open other\r\n"),
              std::string::npos)
        << dir.read("Calendar.ini");
    EXPECT_EQ(WithPassword(dir, kPassword, {"pause", "list"}).out, pauses);
    EXPECT_EQ(PlainReaderDiary(dir, reader / "after", kPassword), kDiary);
    EXPECT_EQ(dir.read("diarym.db").size(), plainDiarym.size());
    EXPECT_NE(WithPassword(dir, kPassword, {"note", "1", "A"}).out.find(kNote), std::string::npos);
}

TEST(VaultCli, AFlippedByteInTheLargestFileMakesDayFail) {
    test::TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2024-03-05", "diary", kDiary}).code, 0);
    ASSERT_EQ(Cli(dir, {"write-day", "2024-03-06", "plan", std::string(6000, 'p')}).code, 0);
    ASSERT_EQ(Cli(dir, {"set-password", "", kPlainPassword}).code, 0);
    ASSERT_EQ(WithPassword(dir, kPlainPassword, {"vault", "on", "--new-password-file", "-"}, kPassword + "\n").code, 0);
    fs::path largest;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.is_regular_file() && (largest.empty() || e.file_size() > fs::file_size(largest))) largest = e.path();
    // The last byte: a page the day's own records do not lie in.
    std::string bytes = dir.read(largest.filename().string());
    bytes.back() = static_cast<char>(bytes.back() ^ 0x20);
    dir.write(largest.filename().string(), bytes);
    const CliRun day = WithPassword(dir, kPassword, {"day", "2024-03-05"});
    EXPECT_EQ(day.code, 1);
    EXPECT_NE(day.out.find(largest.filename().string() + ": damaged or altered"), std::string::npos) << day.out;
}

// Secrets on the command line are warned about; a password file others can read is
// refused before anything is read with it.
TEST(VaultCli, SecretsOnTheCommandLineOrInASharedFileAreWarnedOrRefused) {
    test::TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-day", "2024-03-05", "diary", kDiary}).code, 0);
    ASSERT_EQ(Cli(dir, {"set-password", "", kPassword}).code, 0);
    const CliRun visible = Cli(dir, {"--password", kPassword, "diary-days"});
    EXPECT_EQ(visible.code, 0);
    EXPECT_NE(visible.out.find("warning: a password on the command line"), std::string::npos) << visible.out;
    const fs::path file = dir / "pw.txt";
    std::ofstream(file) << kPassword << "\n";
    for (const auto& [mode, ok] :
         {std::pair{fs::perms::owner_read | fs::perms::owner_write, true},
          std::pair{fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    false},
          std::pair{fs::perms::owner_read | fs::perms::group_read, false}}) {
        fs::permissions(file, mode);
        const CliRun r = Cli(dir, {"--password-file", file.string(), "day", "2024-03-05"});
        EXPECT_EQ(r.code, ok ? 0 : 1) << r.out;
        if (!ok) {
            EXPECT_NE(r.out.find("can be read by other users"), std::string::npos) << r.out;
        }
        EXPECT_EQ(r.out.find(kDiary) != std::string::npos, ok) << r.out;
    }
}

}  // namespace
}  // namespace velmora
