// Backups: what a backup holds and how it is checked, which ones are kept, the daily
// backup before the first change, and restoring one through the real CLI.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "core/backup/BackupFiles.h"
#include "core/backup/BackupManifest.h"
#include "core/backup/BackupRetention.h"
#include "core/backup/Backups.h"
#include "core/backup/DailyBackup.h"
#include "core/crypto/clsR.h"
#include "core/settings/IniFile.h"
#include "core/storage/DayStore.h"
#include "support/CliRunner.h"
#include "support/FaultyIo.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::FaultyIo;
using test::TempDir;

// The key the diary text is encrypted with; both helpers below use it.
constexpr const char* kKey = "12122026090507";
// Backups made at this time get the id 20261213-054500.
const DateTime kMorning{Date{2026, 12, 13}, 5, 45, 0};
const Date kDay{2026, 1, 5};

// Both helpers read or write the diary of kDay through Storage, encrypted with kKey; WriteDiary is
// the change that the tests below make.
std::string Diary(Storage& s) { return DecryptStored(ReadDayText(s, kDay, "Diary"), kKey); }
bool WriteDiary(Storage& s, const std::string& text) {
    return WriteDayText(s, kDay, "Diary", EncryptForStorage(text, kKey));
}

std::set<std::string> NamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Only the permission bits are returned; a failed stat leaves st zeroed, so a missing path reads
// as 0.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(BackupManifest, ReadsBackWhatItWroteAndRefusesAnythingElse) {
    Crc32 crc;
    crc.add("123456789", 9);
    EXPECT_EQ(crc.value(), 0xCBF43926u);  // the published check value

    BackupManifest m;
    m.time = kMorning;
    m.reason = "before import";
    // A name with a space and an empty file must survive the round trip; totalSize adds the sizes,
    // 12 + 0.
    m.files = {{"Calendar.ini", 12, 0xDEADBEEF}, {"my picture.jpg", 0, 1}};
    const std::string text = FormatManifest(m);
    std::optional<BackupManifest> back = ParseManifest(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files, m.files);
    EXPECT_EQ(back->reason, "before import");
    EXPECT_EQ(FormatBackupTime(back->time), "2026-12-13T05:45:00");
    EXPECT_EQ(back->totalSize(), 12);

    // A valid header; each broken text below breaks one rule of the format.
    const std::string head = "velmora-backup 1\ntime 2026-12-13T05:45:00\nreason manual\n";
    const struct {
        const char* why;
        std::string text;
    } broken[] = {
        {"cut off before its end line", text.substr(0, text.size() - 6)},
        {"end count differs", head + "file 1 00000001 a\nend 2\n"},
        {"checksum not 8 hex digits", head + "file 1 0001 a\nend 1\n"},
        {"negative size", head + "file -1 00000001 a\nend 1\n"},
        {"a name of the storage layer", head + "file 1 00000001 velmora.journal\nend 1\n"},
        {"a name twice", head + "file 1 00000001 a\nfile 1 00000001 a\nend 2\n"},
        {"no time", "velmora-backup 1\nreason manual\nend 0\n"},
        {"an impossible time", "velmora-backup 1\ntime 2026-02-30T05:45:00\nend 0\n"},
        {"another format", "velmora-backup 2\ntime 2026-12-13T05:45:00\nend 0\n"},
        {"bytes after the end", head + "end 0\nfile 1 00000001 a\n"},
    };
    for (const auto& b : broken) EXPECT_FALSE(ParseManifest(b.text)) << b.why;
}

TEST(BackupRetention, KeepsEveryBackupOfTheLastDaysAndTheNewestOfEachOlderWeek) {
    // 2026-12-13 is a Sunday; weeks start on Monday.
    const std::vector<std::string> ids = {
        "20261213-090000", "20261213-080000", "20261213-080000-2",  // today: all kept
        "20261212-230000",                                          // second day
        "20261210-100000",                                          // dropped: third day, same week
        "20261207-100000",                                          // dropped: Monday of the daily week
        "20261205-120000", "20261201-090000",                       // week of Nov 30: newest kept
        "20261129-100000",                                          // week of Nov 23: kept
        "20261120-100000",                                          // week of Nov 16: beyond the weekly count
        "manual-copy",                                              // not named by a time: left alone
    };
    // This keeps every backup of the last 2 days and the newest of each of 2 older weeks; the
    // result is sorted so the comparison does not depend on the order returned.
    std::vector<std::string> removed = BackupsToRemove(ids, {2, 2});
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed,
              (std::vector<std::string>{"20261120-100000", "20261201-090000", "20261207-100000", "20261210-100000"}));
    // 30 days reach back past 20 Nov, so nothing is removed.
    EXPECT_EQ(BackupsToRemove(ids, {30, 0}), std::vector<std::string>{});

    TempDir dir;
    dir.write("Calendar.ini", "[Main]\nCycles=12\n[Backups]\nDaily=3\nWeekly=x\n");
    const BackupRetention r = BackupRetention::Load(dir / "Calendar.ini");
    EXPECT_EQ(r.daily, 3);
    EXPECT_EQ(r.weekly, 4);  // an unusable value keeps the default
}

// Each test starts from a folder holding an encrypted diary, a CRLF settings file, a 70000-byte
// picture, a temporary file and a subfolder; the last two must stay out of backups.
class Backups : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        Storage s(dir.path());
        ASSERT_TRUE(WriteDiary(s, "kept text"));
        dir.write("Calendar.ini", "[Main]\r\nCycles=12\r\n");
        dir.write("im050126.vwc", std::string(70000, 'p'));  // more than one copy chunk
        dir.write(".Calendar.ini.tmp123", "a temporary file");
        fs::create_directories(dir / "subfolder");
    }
    fs::path backup(const std::string& id) const { return dir / kBackupsFolder / id; }
};

TEST_F(Backups, HoldAPrivateCheckedCopyOfEveryDataFileButTheStorageSideFiles) {
    Storage s(dir.path());
    // Opening Storage creates the lock file, which a backup must leave out.
    ASSERT_TRUE(fs::exists(dir / kLockFile));
    BackupResult made = MakeBackup(s.folder(), kMorning, "manual");
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.id, "20261213-054500");
    // Only the three data files and the manifest: no lock file, temporary file or subfolder.
    EXPECT_EQ(NamesIn(backup(made.id)),
              (std::set<std::string>{"Calendar.ini", "diarym.db", "im050126.vwc", "manifest.txt"}));
    // The backups folder and each backup are open to the owner only (0700), and their files are
    // 0600.
    EXPECT_EQ(Mode(dir / kBackupsFolder), 0700u);
    EXPECT_EQ(Mode(backup(made.id)), 0700u);
    EXPECT_EQ(Mode(backup(made.id) / "im050126.vwc"), 0600u);
    EXPECT_EQ(dir.read("backups/" + made.id + "/diarym.db"), dir.read("diarym.db"));
    // An empty text means every file matches its manifest entry.
    EXPECT_EQ(VerifyBackup(dir.path(), made.id), "");

    // The same second again: a name of its own.
    BackupResult again = MakeBackup(s.folder(), kMorning, "manual");
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.id, "20261213-054500-2");
    std::vector<BackupInfo> list = ListBackups(dir.path());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, made.id);
    // The manifest's size is the sum of the three data files; the manifest itself is not counted.
    EXPECT_EQ(list[0].manifest.totalSize(), static_cast<std::int64_t>(fs::file_size(dir / "diarym.db") +
                                                                      fs::file_size(dir / "Calendar.ini") + 70000));
    EXPECT_TRUE(HasBackupOn(dir.path(), kMorning.date));
    EXPECT_FALSE(HasBackupOn(dir.path(), Date{2026, 12, 14}));
}

// A first run counts the file-system calls a backup makes. Then each call in turn fails with
// ENOSPC, and every run must report the system's message. Every run must also leave neither a
// listed backup nor any entry in the backups folder.
TEST_F(Backups, AFailedBackupSaysWhyAndLeavesNothingBehind) {
    int calls = 0;
    {
        FaultyIo counter;
        Storage s(dir.path());
        ASSERT_TRUE(MakeBackup(s.folder(), kMorning, "manual").ok);
        calls = counter.calls();
    }
    ASSERT_GT(calls, 5);
    for (int k = 1; k <= calls; ++k) {
        // Each run starts with no backups folder, like the counted run.
        fs::remove_all(dir / kBackupsFolder);
        BackupResult made;
        {
            FaultyIo io(FaultyIo::Mode::Fail, k, ENOSPC);
            Storage s(dir.path());
            made = MakeBackup(s.folder(), kMorning, "manual");
        }
        EXPECT_FALSE(made.ok) << k << " of " << calls;
        EXPECT_NE(made.error.find("No space left on device"), std::string::npos) << k << ": " << made.error;
        EXPECT_TRUE(ListBackups(dir.path()).empty()) << k;
        if (fs::exists(dir / kBackupsFolder)) {
            EXPECT_EQ(NamesIn(dir / kBackupsFolder), std::set<std::string>{}) << k;
        }
    }
}

TEST_F(Backups, RestorePutsTheOldFilesBackAndOtherProcessesSeeIt) {
    Storage s(dir.path());
    const std::string id = MakeBackup(s.folder(), kMorning, "manual").id;
    const std::string before = dir.read("diarym.db");
    ASSERT_TRUE(WriteDiary(s, std::string(700, 'n')));  // a longer chain: a bigger file
    dir.write("im060126.vwc", "a picture added later");
    fs::remove(dir / "Calendar.ini");
    // The first eight characters of the lock file must change with the restore; this is how the
    // test checks that other processes can notice it.
    const std::string counterBefore = dir.read(kLockFile).substr(0, 8);

    // The restore runs at 06:00, so the backup of the present data gets the id 20261213-060000 and
    // the reason before restore.
    RestoreResult r = RestoreBackup(s, id, DateTime{kMorning.date, 6, 0, 0});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Diary(s), "kept text");
    EXPECT_EQ(dir.read("diarym.db"), before);
    EXPECT_EQ(dir.read("Calendar.ini"), "[Main]\r\nCycles=12\r\n");
    // A file added since the backup is removed, and the settings file deleted since comes back.
    EXPECT_FALSE(fs::exists(dir / "im060126.vwc"));
    EXPECT_NE(dir.read(kLockFile).substr(0, 8), counterBefore);
    // What was there before the restore is itself a backup.
    EXPECT_EQ(r.safetyId, "20261213-060000");
    EXPECT_EQ(dir.read("backups/" + r.safetyId + "/im060126.vwc"), "a picture added later");
    EXPECT_EQ(ListBackups(dir.path()).back().manifest.reason, "before restore");
}

TEST_F(Backups, ABackupOfThePresentDataServesAsTheOneBeforeARestore) {
    Storage s(dir.path());
    const std::string old = MakeBackup(s.folder(), kMorning, "manual").id;
    ASSERT_TRUE(WriteDiary(s, "newer text"));
    const std::string present = MakeBackup(s.folder(), DateTime{kMorning.date, 7, 0, 0}, "manual").id;
    RestoreResult r = RestoreBackup(s, old, DateTime{kMorning.date, 8, 0, 0});
    ASSERT_TRUE(r.ok) << r.error;
    // The backup made at 07:00 holds exactly the present data, so it is returned as the safety
    // backup and no third backup is made.
    EXPECT_EQ(r.safetyId, present);
    EXPECT_EQ(ListBackups(dir.path()).size(), 2u);
    // Back again: the newest backup is not the data now, so one is made.
    r = RestoreBackup(s, present, DateTime{kMorning.date, 9, 0, 0});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.safetyId, "20261213-090000");
    EXPECT_EQ(Diary(s), "newer text");
}

TEST_F(Backups, RestoreRefusesADamagedOrUnknownBackupAndChangesNothing) {
    Storage s(dir.path());
    const std::string id = MakeBackup(s.folder(), kMorning, "manual").id;
    ASSERT_TRUE(WriteDiary(s, "newer text"));
    std::string copy = dir.read("backups/" + id + "/im050126.vwc");
    // One bit is flipped inside the picture's copy, so its checksum no longer matches the
    // manifest.
    copy[5000] ^= 1;
    dir.write("backups/" + id + "/im050126.vwc", copy);
    const std::string now = dir.read("diarym.db");

    // A damaged backup, an id that does not exist and a path leading out of the backups folder are
    // all refused.
    for (const std::string& which : {id, std::string("20200101-000000"), std::string("../backups")}) {
        RestoreResult r = RestoreBackup(s, which, kMorning);
        EXPECT_FALSE(r.ok) << which;
        EXPECT_FALSE(r.error.empty());
    }
    // The refusal names the damaged file.
    EXPECT_NE(RestoreBackup(s, id, kMorning).error.find("im050126.vwc"), std::string::npos);
    EXPECT_EQ(dir.read("diarym.db"), now);
    EXPECT_EQ(Diary(s), "newer text");
    EXPECT_EQ(ListBackups(dir.path()).size(), 1u);  // no backup before a restore that never began
}

TEST_F(Backups, TheFirstChangeOfEachDayIsPrecededByABackupOfTheDayBefore) {
    DateTime now = kMorning;
    std::vector<std::string> reports;
    Storage s(dir.path());
    InstallDailyBackup(
        s.folder(), [&] { return now; }, [&](const std::string& why) { reports.push_back(why); });
    const std::string before = dir.read("diarym.db");

    ASSERT_TRUE(WriteDiary(s, "first change"));
    std::vector<BackupInfo> list = ListBackups(dir.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].manifest.reason, "daily");
    // The backup holds diarym.db as it was before the write.
    EXPECT_EQ(dir.read("backups/" + list[0].id + "/diarym.db"), before);

    now.hour = 9;
    ASSERT_TRUE(WriteDiary(s, "second change"));
    EXPECT_EQ(ListBackups(dir.path()).size(), 1u);

    // With one day kept, the next day's backup lets the first go.
    ASSERT_TRUE(WriteIni(dir / "Calendar.ini", kBackupSection, "Daily", "1"));
    ASSERT_TRUE(WriteIni(dir / "Calendar.ini", kBackupSection, "Weekly", "0"));
    // On 14 Dec at 09:45 a new daily backup is made, and retention with one day and no weeks
    // removes the 13 Dec one.
    now.date = Date{2026, 12, 14};
    ASSERT_TRUE(WriteDiary(s, "next day"));
    list = ListBackups(dir.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "20261214-094500");
    EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(Backups, AFailedDailyBackupIsReportedOnceAndTheChangeStillGoesIn) {
    // A plain file where the folder belongs makes every backup fail.
    dir.write(kBackupsFolder, "a file where the backups folder belongs");
    std::vector<std::string> reports;
    Storage s(dir.path());
    InstallDailyBackup(
        s.folder(), [] { return kMorning; }, [&](const std::string& why) { reports.push_back(why); });
    ASSERT_TRUE(WriteDiary(s, "typed text"));
    ASSERT_TRUE(WriteDiary(s, "typed again"));
    EXPECT_EQ(Diary(s), "typed again");
    ASSERT_EQ(reports.size(), 1u);
    // The report names the backups folder.
    EXPECT_NE(reports[0].find("backups"), std::string::npos) << reports[0];
}

// The real program: back up, change, list, restore.
TEST(BackupCli, RestoreBringsTheOldTextBack) {
    TempDir dir;
    using test::Cli;
    // Writes the diary of 5 Jan 2026 through the command-line program in the temporary folder.
    ASSERT_EQ(Cli(dir, {"write-day", "2026-01-05", "diary", "old text"}).code, 0);
    // --today fixes the date, so the id starts with 20261213-.
    const test::CliRun made = Cli(dir, {"--today", "2026-12-13", "backup"});
    ASSERT_EQ(made.code, 0) << made.out;
    ASSERT_EQ(made.out.rfind("{\"id\":\"20261213-", 0), 0u) << made.out;
    // Seven characters of JSON come before the id, so it runs from index 7 up to the next quote.
    const std::string id = made.out.substr(7, made.out.find('"', 7) - 7);
    ASSERT_EQ(Cli(dir, {"write-day", "2026-01-05", "diary", "new text"}).code, 0);
    const test::CliRun list = Cli(dir, {"backups"});
    EXPECT_EQ(list.out.rfind("[{\"id\":\"" + id + "\",\"size\":", 0), 0u) << list.out;
    EXPECT_NE(list.out.find("\"time\":\"2026-12-13T"), std::string::npos) << list.out;

    const test::CliRun restored = Cli(dir, {"restore", id});
    EXPECT_EQ(restored.out, "{\"ok\":true}\n");
    // The day's JSON shows the restored diary and empty other fields.
    EXPECT_EQ(Cli(dir, {"day", "2026-01-05"}).out, "{\"diary\":\"old text\",\"image_comment\":\"\",\"plan\":\"\"}\n");

    const test::CliRun unknown = Cli(dir, {"restore", "19990101-000000"});
    // An unknown id exits with code 1 and a message on the output.
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.out.rfind("velmora-cli: The backup 19990101-000000 cannot be restored", 0), 0u) << unknown.out;
}

}  // namespace
}  // namespace velmora
