// A core dump of the companion program taken after it opened a vault (by a debugger
// stopped where the command prints its result) holds neither the vault's master key nor
// its password.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>

#include "core/storage/AtomicFile.h"
#include "core/vault/VaultHeader.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::Cli;

TEST(VaultMemory, ADumpOfTheUnlockedCliHoldsNeitherKeyNorPassword) {
    // The dump is taken by running the CLI under gdb, so without gdb there is nothing to test.
    if (std::system("command -v gdb >/dev/null 2>&1") != 0) GTEST_SKIP() << "gdb is not installed";
    test::TempDir dir, elsewhere;
    const std::string password = "quokka-vault-word-5813";
    ASSERT_EQ(Cli(dir, {"write-day", "2024-03-05", "diary", "Diary about the okapi"}).code, 0);
    ASSERT_EQ(Cli(dir, {"set-password", "", "plain-word"}).code, 0);
    // Standard input holds the present plain password and then the vault's new password, one a
    // line.
    const test::CliRun on =
        Cli(dir, {"--password-file", "-", "vault", "on", "--new-password-file", "-"}, "plain-word\n" + password + "\n");
    ASSERT_EQ(on.code, 0) << on.out;

    std::string header;
    ASSERT_TRUE(ReadWholeFile(dir / kVaultFile, header));
    // The test unlocks the header itself only to learn the master key's bytes, which the dump is
    // then searched for.
    const std::optional<SecretKey> key = VaultHeader::Parse(header)->UnlockWithPassword(password, nullptr);
    ASSERT_TRUE(key.has_value());
    std::string keyBytes;
    {
        SecretKey::Access open(*key);
        keyBytes.assign(reinterpret_cast<const char*>(key->data()), SecretKey::kBytes);
    }

    // The password file sits outside the data folder with owner-only permissions, because the CLI
    // refuses a password file other users can read.
    const fs::path file = elsewhere / "pw", core = elsewhere / "core";
    std::ofstream(file) << password << "\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // gdb stops the `day` command at PrintJson, after it has opened the vault and before it
    // prints, writes a core file with gcore, then kills the process.
    const std::string gdb =
        "gdb -batch -nx -ex 'set breakpoint pending on' -ex 'break velmora::cli::PrintJson' "
        "-ex run -ex 'gcore " +
        core.string() + "' -ex kill --args " VELMORA_CLI_PATH " --data-dir " + test::ShellQuote(dir.path().string()) +
        " --password-file " + file.string() + " day 2024-03-05 >/dev/null 2>&1";
    ASSERT_EQ(std::system(gdb.c_str()), 0);
    std::string dump;
    ASSERT_TRUE(ReadWholeFile(core, dump));
    // Without the program's name in it the file is no dump of the program, and the absence checks
    // below would pass for nothing.
    ASSERT_NE(dump.find("velmora"), std::string::npos) << "no dump of the program was taken";
    EXPECT_EQ(dump.find(password), std::string::npos) << "the password is in the dump";
    EXPECT_EQ(dump.find(keyBytes), std::string::npos) << "the master key is in the dump";
    // Wipes the test's own copy of the key.
    sodium_memzero(keyBytes.data(), keyBytes.size());
}

}  // namespace
}  // namespace velmora
