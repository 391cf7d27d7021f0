// The vault: sealed files that tell nothing without the password, that are checked on
// every read, that come back byte for byte when the vault is turned off, and that are
// turned on and off all or nothing.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <functional>
#include <map>

#include "core/album/Album.h"
#include "core/backup/Backups.h"
#include "core/calendar/CycleAlerts.h"
#include "core/calendar/Marks.h"
#include "core/calendar/Pauses.h"
#include "core/check/IntegrityCheck.h"
#include "core/events/Descriptions.h"
#include "core/keys/KeyStore.h"
#include "core/notebook/NoteStore.h"
#include "core/settings/IniFile.h"
#include "core/settings/PrivateSettings.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/DayStore.h"
#include "core/storage/PageSeal.h"
#include "core/vault/PasswordChange.h"
#include "core/vault/Vault.h"
#include "support/CliRunner.h"
#include "support/FaultyIo.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::FaultyIo;

// Argon2id's least work: the tests are about the vault, not about the key's strength.
constexpr KdfLimits kFast{1, 8192};
// The folder's password before the vault, and the vault's own (which a vault asks for).
constexpr const char* kPlainPassword = "Tapir-Password";
constexpr const char* kPassword = "Vault-Password";
const Date kDay{2024, 3, 5};
// Stored unscrambled, so that any plain byte of them on disk would show.
const std::string kDiary = "Diary about the okapi";
const std::string kNote = "Note about the narwhal";
const std::string kEvent = "Event about the quokka";
const std::string kDescription = "Description about the axolotl";
const std::string kPicture = "Picture bytes of the ocelot";
// A pregnancy and the day a late-period alert was shown: dates that tell about the body.
const Pause kPause{Date{2023, 7, 19}, Date{2024, 1, 23}, PauseKind::Pregnancy};
const Date kAlertShown{2023, 6, 11};
const std::string kPauseFrom = "2023-07-19", kPauseTo = "2024-01-23", kShown = "2023-06-11";
// Long enough to span several pages of the sealed file.
const std::string kLong = std::string(9000, 'x') + "pangolin";

std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(e.path(), bytes));
        files[fs::relative(e.path(), dir).string()] = bytes;
    }
    return files;
}

// The files that hold the user's data, and the vault's header (not the lock, whose
// change counter every transaction moves).
std::map<std::string, std::string> DataFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    std::vector<std::string> names = VaultFileNames(dir);
    names.push_back(kVaultFile);
    for (const std::string& name : names) {
        std::string bytes;
        if (ReadWholeFile(dir / name, bytes)) files[name] = bytes;
    }
    return files;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void FlipByte(const fs::path& file, std::uintmax_t at) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    WriteFile(file, bytes);
}

class Vault : public ::testing::Test {
protected:
    test::TempDir root;
    fs::path dir = root / "data";
    std::string dataKey;

    void SetUp() override {
        fs::create_directories(dir);
        Storage s(dir);
        dataKey = KeySetup(s, "").dataKey;
        ASSERT_EQ(ChangePassword(s, "", kPlainPassword).status, ChangeStatus::Changed);
        ASSERT_TRUE(WriteDayText(s, kDay, "Diary", kDiary));
        ASSERT_TRUE(WriteDayText(s, kDay, "Plan", kLong));
        ASSERT_TRUE(WriteNoteField(s, 1, "A", kNote));
        std::string event(kEventsrLength, ' ');
        event.replace(10, kEvent.size(), kEvent);
        ASSERT_TRUE(s.eventsr()->write(1, event));
        MonthMarks marks;
        ASSERT_TRUE(marks.SetKind(s, kDay, kFirstDay));
        ASSERT_EQ(SaveEventDescriptions(dir / "evendesc.txt", {kDescription}), "");
        WriteFile(root / "picture.jpg", kPicture);
        ASSERT_TRUE(AddAlbumPicture(s, kDay, root / "picture.jpg", "picture.jpg", dataKey).ok);
        ASSERT_TRUE(WriteIni(dir / "Calendar.ini", "Main", "Life", "False"));
        ASSERT_EQ(PauseList({kPause}).Save(dir / "Calendar.ini"), "");
        ASSERT_TRUE(AlertSettings::SaveShownOn(dir / "Calendar.ini", kAlertShown));
    }

    // The pauses and the alert's day as a process with the folder open reads them.
    static std::string PrivateState(const fs::path& work) {
        std::string error;
        const PauseList pauses = PauseList::Load(work / "Calendar.ini", &error);
        if (!error.empty()) return error;
        const AlertSettings alerts = AlertSettings::Load(work / "Calendar.ini");
        std::string state;
        for (const Pause& p : pauses.items()) state += FormatPause(p) + ";";
        return state + (alerts.shownOn ? FormatIsoDate(*alerts.shownOn) : "none");
    }

    std::string TurnOn() {
        Storage s(dir);
        VaultOnResult r = TurnVaultOn(s, kPlainPassword, kPassword, kFast);
        EXPECT_EQ(r.error, "");
        return r.recoveryCode;
    }
    // What a new process opening the folder with this password sees.
    std::string Open(const std::string& password, std::string* diary = nullptr) {
        Storage s(dir);
        const std::string why = UnlockVault(s.folder(), password);
        if (why.empty() && diary) *diary = ReadDayText(s, kDay, "Diary");
        return why;
    }
};

TEST_F(Vault, OnLeavesNothingReadableAndOffGivesTheSameBytesBack) {
    const auto plain = DataFiles(dir);
    ASSERT_EQ(plain.size(), 6u);  // four record files, the descriptions and one picture
    IntegrityOptions checkOptions;
    checkOptions.password = kPlainPassword;
    std::vector<IntegrityProblem> plainProblems;
    {
        Storage s(dir);
        plainProblems = CheckDataFolder(s, checkOptions).problems();
        ASSERT_FALSE(plainProblems.empty());
    }
    checkOptions.password = kPassword;
    const std::string code = TurnOn();
    EXPECT_FALSE(code.empty());
    // A sealed file's size tells its pages only: the header and whole sealed pages.
    for (const std::string& name : VaultFileNames(dir))
        EXPECT_EQ((fs::file_size(dir / name) - PageSeal::kHeader) % (PageSeal::kPage + PageSeal::kOverhead), 0u)
            << name;

    for (const auto& [name, bytes] : Files(dir)) {
        for (const std::string& secret :
             {kDiary, kNote, kEvent, kDescription, kPicture, std::string("pangolin"), std::string(kPassword),
              std::string(kPlainPassword), dataKey, code, kPauseFrom, kPauseTo, kShown})
            EXPECT_EQ(bytes.find(secret), std::string::npos) << name << " holds " << secret;
        if (plain.count(name)) {
            EXPECT_NE(bytes, plain.at(name)) << name;
        }
    }

    {
        Storage s(dir);
        EXPECT_EQ(ReadDayText(s, kDay, "Diary"), "") << "read without the key";
        ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
        EXPECT_EQ(ReadDayText(s, kDay, "Diary"), kDiary);
        EXPECT_EQ(ReadDayText(s, kDay, "Plan").substr(0, kLong.size()), kLong);
        EXPECT_EQ(ReadNoteField(s, 1, "A").substr(0, kNote.size()), kNote);
        std::vector<std::string> list;
        ASSERT_TRUE(LoadEventDescriptions(dir / "evendesc.txt", list, nullptr));
        EXPECT_EQ(list, std::vector<std::string>{kDescription});
        const DayPicture picture = DayPictureFor(s, kDay, dataKey);
        EXPECT_EQ(picture.bytes, kPicture);
        // The full check reads the records' and the pictures' opened bytes, not the sealed
        // ones: it finds what it found in the plain folder (the fixture's blank event).
        EXPECT_EQ(CheckDataFolder(s, checkOptions).problems(), plainProblems);
        const std::string sealedState = PrivateState(dir);
        EXPECT_EQ(sealedState, "2023-07-19 2024-01-23 pregnancy;2023-06-11");
        // Saved again inside the vault, they stay sealed.
        ASSERT_TRUE(AlertSettings::SaveShownOn(dir / "Calendar.ini", Date{2023, 6, 12}));
        ASSERT_EQ(PauseList::Load(dir / "Calendar.ini").Save(dir / "Calendar.ini"), "");
        for (const auto& [name, bytes] : Files(dir)) EXPECT_EQ(bytes.find("2023-06-12"), std::string::npos) << name;
        ASSERT_TRUE(AlertSettings::SaveShownOn(dir / "Calendar.ini", kAlertShown));
        EXPECT_EQ(ReadIni(dir / "Calendar.ini", "Main", "Life", ""), "False");
        EXPECT_EQ(TurnVaultOff(s), "");
    }
    // The same bytes, but for the records of the password, which is the vault's now.
    for (const auto& [name, bytes] : DataFiles(dir))
        if (name != "diarym.db" && name != "notem.db") {
            EXPECT_TRUE(bytes == plain.at(name)) << name;
        }
    EXPECT_EQ(DataFiles(dir).size(), plain.size());
    EXPECT_FALSE(fs::exists(dir / kPrivateSettingsFile));
    EXPECT_NE(Files(dir).at("Calendar.ini").find("[Pauses]\r\nPause1=" + kPauseFrom), std::string::npos);
    EXPECT_EQ(PrivateState(dir), "2023-07-19 2024-01-23 pregnancy;2023-06-11");
    EXPECT_EQ(ReadIni(dir / "Calendar.ini", "Main", "Life", ""), "False");
    EXPECT_FALSE(HasVault(dir));
    Storage s(dir);
    EXPECT_EQ(ReadDayText(s, kDay, "Diary"), kDiary);
}

TEST_F(Vault, ChangesInsideTheVaultStaySealedAndReadBack) {
    TurnOn();
    Storage s(dir);
    ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
    // Grows diarym.db across pages, rewrites one in the middle, replaces whole files.
    const std::string longer = std::string(20000, 'y') + "capybara";
    ASSERT_TRUE(WriteDayText(s, Date{2024, 3, 6}, "Diary", longer));
    ASSERT_TRUE(WriteDayText(s, kDay, "Diary", "Shorter okapi"));
    ASSERT_EQ(SaveEventDescriptions(dir / "evendesc.txt", {"Second gecko"}), "");
    s.CloseRecordFiles();
    for (const auto& [name, bytes] : Files(dir))
        for (const char* secret : {"capybara", "Shorter okapi", "Second gecko"})
            EXPECT_EQ(bytes.find(secret), std::string::npos) << name;
    Storage fresh(root / "data");
    EXPECT_EQ(ReadDayText(fresh, Date{2024, 3, 6}, "Diary").substr(0, longer.size()), longer);
    EXPECT_EQ(ReadDayText(fresh, kDay, "Diary"), "Shorter okapi");
}

TEST_F(Vault, WrongPasswordOrCodeIsRefusedAndChangesNothing) {
    const std::string code = TurnOn();
    const auto before = DataFiles(dir);
    std::string diary;
    EXPECT_EQ(Open("tapir-password"), "wrong password");
    EXPECT_EQ(Open(""), "wrong password");
    {
        Storage s(dir);
        std::string wrong = code;
        wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
        EXPECT_EQ(UnlockVaultWithRecoveryCode(s.folder(), wrong), "wrong recovery code");
        EXPECT_FALSE(WriteDayText(s, kDay, "Diary", "overwritten"));
        EXPECT_EQ(SaveEventDescriptions(dir / "evendesc.txt", {"plain"}).find("locked") != std::string::npos, true);
    }
    EXPECT_TRUE(DataFiles(dir) == before);
    EXPECT_EQ(Open(kPassword, &diary), "");
    EXPECT_EQ(diary, kDiary);
}

TEST_F(Vault, RecoveryCodeOpensTheVaultAsTypedInAnyCase) {
    std::string code = TurnOn();
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Storage s(dir);
    ASSERT_EQ(UnlockVaultWithRecoveryCode(s.folder(), " " + code + " "), "");
    EXPECT_EQ(ReadDayText(s, kDay, "Diary"), kDiary);
}

// The chain old password -> old header (from a backup) -> master key -> current files
// is cut: a change of password seals every file under a new key. The recovery code
// stays valid, a backup made before opens with the password it had, and a new recovery
// code leaves the old one opening nothing.
TEST_F(Vault, APasswordChangeLocksTheOldPasswordOut) {
    const std::string code = TurnOn();
    const auto before = DataFiles(dir);
    const fs::path backup = root / "backup";
    fs::copy(dir, backup, fs::copy_options::recursive);
    {
        Storage s(dir);
        ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
        const ChangeResult r = ChangePassword(s, kPassword, "Newer-Password");
        ASSERT_EQ(r.status, ChangeStatus::Changed) << r.reason;
        EXPECT_EQ(r.newRecoveryCode, "") << "the code takes the new key as it is";
        // The vault cannot lose its password.
        EXPECT_EQ(ChangePassword(s, "Newer-Password", "").status, ChangeStatus::Refused);
        EXPECT_EQ(ReadDayText(s, kDay, "Diary"), kDiary);
    }
    const auto after = DataFiles(dir);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : after) EXPECT_FALSE(bytes == before.at(name)) << name << " was not sealed anew";
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "left behind: " << e.path();

    std::string oldHeader;
    ASSERT_TRUE(ReadWholeFile(backup / kVaultFile, oldHeader));
    const std::optional<SecretKey> oldKey = VaultHeader::Parse(oldHeader)->UnlockWithPassword(kPassword, nullptr);
    ASSERT_TRUE(oldKey.has_value());
    for (const std::string& name : VaultFileNames(dir))
        EXPECT_NE(VerifySealedFile(*oldKey, (dir / name).string(), name), "") << name << " opens with the old key";
    WriteFile(dir / kVaultFile, oldHeader);
    EXPECT_NE(Open(kPassword).find("damaged or altered"), std::string::npos);
    WriteFile(dir / kVaultFile, after.at(kVaultFile));
    EXPECT_EQ(Open(kPassword), "wrong password");
    std::string diary;
    EXPECT_EQ(Open("Newer-Password", &diary), "");
    EXPECT_EQ(diary, kDiary);
    {
        Storage s(dir);
        EXPECT_EQ(UnlockVaultWithRecoveryCode(s.folder(), code), "");
        Storage old(backup);
        EXPECT_EQ(UnlockVault(old.folder(), kPassword), "") << "a backup keeps its own key";
    }

    std::string fresh;
    {
        Storage s(dir);
        ASSERT_EQ(UnlockVault(s.folder(), "Newer-Password"), "");
        EXPECT_EQ(NewVaultRecoveryCode(s, "Wrong-Password").error, "wrong password");
        const RekeyResult r = NewVaultRecoveryCode(s, "Newer-Password");
        ASSERT_EQ(r.error, "");
        fresh = r.recoveryCode;
    }
    Storage s(dir);
    EXPECT_EQ(UnlockVaultWithRecoveryCode(s.folder(), code), "wrong recovery code");
    EXPECT_EQ(UnlockVaultWithRecoveryCode(s.folder(), fresh), "");
    EXPECT_EQ(Open("Newer-Password"), "");
}

// A window shows how far a change of the whole folder is: each change tells its steps from
// none to all, never backwards, on the thread that runs it.
TEST_F(Vault, WholeFolderChangesTellTheirProgress) {
    struct Step {
        const char* what;
        std::function<bool(Storage&, const VaultProgress&)> run;
    };
    const std::vector<Step> steps = {
        {"on",
         [](Storage& s, const VaultProgress& p) {
             return TurnVaultOn(s, kPlainPassword, kPassword, kFast, p).error.empty();
         }},
        {"new password",
         [](Storage& s, const VaultProgress& p) {
             return UnlockVault(s.folder(), kPassword).empty() &&
                    ChangePassword(s, kPassword, "Newer-Password", p).status == ChangeStatus::Changed;
         }},
        {"new recovery code",
         [](Storage& s, const VaultProgress& p) {
             return UnlockVault(s.folder(), "Newer-Password").empty() &&
                    NewVaultRecoveryCode(s, "Newer-Password", p).error.empty();
         }},
        {"off",
         [](Storage& s, const VaultProgress& p) {
             return UnlockVault(s.folder(), "Newer-Password").empty() && TurnVaultOff(s, p).empty();
         }},
    };
    for (const Step& step : steps) {
        std::vector<std::pair<int, int>> told;
        Storage s(dir);
        ASSERT_TRUE(step.run(s, [&](int done, int total) { told.emplace_back(done, total); })) << step.what;
        ASSERT_GE(told.size(), 3u) << step.what;
        EXPECT_EQ(told.front().first, 0) << step.what;
        EXPECT_EQ(told.back().first, told.back().second) << step.what;
        for (std::size_t i = 1; i < told.size(); ++i) {
            EXPECT_GE(told[i].first, told[i - 1].first) << step.what;
            EXPECT_EQ(told[i].second, told.front().second) << step.what;
        }
    }
}

// Opening in two halves (the key derived elsewhere): a key from a header that was
// replaced meanwhile opens nothing and asks again.
TEST_F(Vault, AKeyFromAHeaderReplacedMeanwhileOpensNothing) {
    TurnOn();
    Storage s(dir);
    std::string error;
    const std::optional<VaultHeader> header = ReadVaultHeader(s.folder(), &error);
    ASSERT_TRUE(header.has_value()) << error;
    const std::optional<SecretKey> key = header->UnlockWithPassword(kPassword, &error);
    ASSERT_TRUE(key.has_value()) << error;
    {
        Storage other(dir);
        ASSERT_EQ(UnlockVault(other.folder(), kPassword), "");
        ASSERT_EQ(ChangePassword(other, kPassword, "Newer-Password").status, ChangeStatus::Changed);
    }
    EXPECT_EQ(OpenVaultWithKey(s.folder(), *header, *key), kVaultChangedMeanwhile);
    // The folder keeps the key of the vault as it is now (the other Storage shares it).
    EXPECT_EQ(s.folder().vaultId(), VaultIdOf(dir));
}

// A sync tool or a partial copy loses velmora.vault: the sealed files are still a vault's.
// Nothing takes them for plain (which would show them empty and ruin them on the next
// write), a new process is told what is missing, and with the header back all is whole.
TEST_F(Vault, AMissingHeaderLeavesTheSealedFilesAlone) {
    TurnOn();
    std::string header;
    ASSERT_TRUE(ReadWholeFile(dir / kVaultFile, header));
    {
        Storage running(dir);
        ASSERT_EQ(UnlockVault(running.folder(), kPassword), "");
        ASSERT_EQ(ReadDayText(running, kDay, "Diary"), kDiary);
        fs::remove(dir / kVaultFile);
        running.folder().CloseFiles();
        const auto before = DataFiles(dir);
        EXPECT_FALSE(WriteDayText(running, kDay, "Diary", "written as plain"));
        EXPECT_FALSE(WriteNoteField(running, 1, "A", "written as plain"));
        EXPECT_EQ(DataFiles(dir), before);
    }
    {
        Storage fresh(dir);
        EXPECT_TRUE(FolderIsVault(fresh.folder()));
        const std::string why = UnlockVault(fresh.folder(), kPassword);
        EXPECT_NE(why.find("velmora.vault is missing"), std::string::npos) << why;
        EXPECT_NE(TurnVaultOn(fresh, kPassword, "Other-Password", kFast).error, "");
    }
    WriteFile(dir / kVaultFile, header);
    std::string diary;
    EXPECT_EQ(Open(kPassword, &diary), "");
    EXPECT_EQ(diary, kDiary);
}

TEST_F(Vault, WithoutAPasswordTheVaultIsRefused) {
    {
        Storage s(dir);
        ASSERT_EQ(ChangePassword(s, kPlainPassword, "").status, ChangeStatus::Changed);
    }
    const auto before = DataFiles(dir);
    Storage s(dir);
    EXPECT_NE(TurnVaultOn(s, "", kPassword, kFast).error.find("set a password first"), std::string::npos);
    EXPECT_TRUE(DataFiles(dir) == before);
    ASSERT_EQ(ChangePassword(s, "", kPlainPassword).status, ChangeStatus::Changed);
    // The vault's password is a new one: the present one is in every copy made before.
    for (const char* same : {kPlainPassword, " Tapir-Password ", ""})
        EXPECT_NE(TurnVaultOn(s, kPlainPassword, same, kFast).error.find("new password"), std::string::npos) << same;
    EXPECT_EQ(TurnVaultOn(s, "Wrong", kPassword, kFast).error, "wrong password");
    EXPECT_FALSE(HasVault(dir));
}

// Any change of a sealed file is found when the vault is opened, naming the file.
TEST_F(Vault, ChangedSwappedOrTruncatedFilesAreReportedAsDamaged) {
    TurnOn();
    const std::string pristine = (root / "pristine").string();
    fs::copy(dir, pristine, fs::copy_options::recursive);
    const std::int64_t page1 = PageSeal::PageOffset(1), page2 = PageSeal::PageOffset(2);
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> spoil;
    } cases[] = {
        {"a byte of a page", "diarym.db",
         [&](const fs::path& f) { FlipByte(f, static_cast<std::uintmax_t>(page1 + 100)); }},
        {"a byte of the sealed length", "notem.db", [](const fs::path& f) { FlipByte(f, 60); }},
        {"a nonce", "diarym.db", [&](const fs::path& f) { FlipByte(f, static_cast<std::uintmax_t>(page1)); }},
        {"one byte cut off", "diarym.db", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
        {"the last page cut off", "diarym.db",
         [&](const fs::path& f) { fs::resize_file(f, static_cast<std::uintmax_t>(page2)); }},
        {"two pages swapped", "diarym.db",
         [&](const fs::path& f) {
             std::string b;
             ReadWholeFile(f, b);
             const std::size_t n = PageSeal::kPage + PageSeal::kOverhead;
             const std::string first = b.substr(static_cast<std::size_t>(page1) - n, n);
             b.replace(static_cast<std::size_t>(page1) - n, n, b.substr(static_cast<std::size_t>(page1), n));
             b.replace(static_cast<std::size_t>(page1), n, first);
             WriteFile(f, b);
         }},
        {"two files swapped", "diaryr.db",
         [](const fs::path& f) {
             fs::rename(f, f.parent_path() / "swap");
             fs::rename(f.parent_path() / "eventsr.db", f);
             fs::rename(f.parent_path() / "swap", f.parent_path() / "eventsr.db");
         }},
        {"a record file removed", "eventsr.db", [](const fs::path& f) { fs::remove(f); }},
        {"the private settings removed", "private.ini", [](const fs::path& f) { fs::remove(f); }},
        {"a byte of a picture", "im050324.vwc", [](const fs::path& f) { FlipByte(f, 90); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::copy(pristine, dir, fs::copy_options::recursive);
        c.spoil(dir / c.file);
        const std::string why = Open(kPassword);
        EXPECT_NE(why.find("damaged or altered"), std::string::npos) << why;
        EXPECT_NE(why.find(c.file), std::string::npos) << why;
    }
}

// Each file, page and the manifest pass their own checks when put back from an earlier
// state: the manifest tells. A folder put back whole is caught only by the counter kept
// outside it (a warning), and a vault turned into plain files is refused.
TEST_F(Vault, RollbacksAndTheDowngradeAreReported) {
    const fs::path plain = root / "plain", older = root / "older", newer = root / "newer";
    fs::copy(dir, plain, fs::copy_options::recursive);
    TurnOn();
    fs::copy(dir, older, fs::copy_options::recursive);
    {
        Storage s(dir);
        ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
        ASSERT_TRUE(WriteDayText(s, kDay, "Diary", "Newer okapi"));
        ASSERT_EQ(SaveEventDescriptions(dir / "evendesc.txt", {"Newer axolotl"}), "");
    }
    fs::copy(dir, newer, fs::copy_options::recursive);
    auto olderBytes = [&](const char* name, std::size_t from, std::size_t n) {
        std::string o, b;
        ReadWholeFile(older / name, o);
        ReadWholeFile(dir / name, b);
        b.replace(from, n, o.substr(from, n));
        WriteFile(dir / name, b);
    };
    struct Case {
        const char* what;
        const char* file;
        std::function<void()> tamper;
    } cases[] = {
        {"an older diarym.db", "diarym.db",
         [&] { fs::copy_file(older / "diarym.db", dir / "diarym.db", fs::copy_options::overwrite_existing); }},
        {"an older page", "diarym.db",
         [&] {
             // The first page the newer save rewrote, as it was before.
             std::string o, b;
             ReadWholeFile(older / "diarym.db", o);
             ReadWholeFile(dir / "diarym.db", b);
             const std::size_t n = PageSeal::kPage + PageSeal::kOverhead;
             std::uint64_t k = 0;
             while (b.compare(static_cast<std::size_t>(PageSeal::PageOffset(k)), n, o,
                              static_cast<std::size_t>(PageSeal::PageOffset(k)), n) == 0)
                 ++k;
             olderBytes("diarym.db", static_cast<std::size_t>(PageSeal::PageOffset(k)), n);
         }},
        {"an older evendesc.txt", "evendesc.txt",
         [&] { fs::copy_file(older / "evendesc.txt", dir / "evendesc.txt", fs::copy_options::overwrite_existing); }},
        {"a removed evendesc.txt", "evendesc.txt", [&] { fs::remove(dir / "evendesc.txt"); }},
        {"a removed picture", "im050324.vwc", [&] { fs::remove(dir / "im050324.vwc"); }},
        {"the manifest removed", "velmora.manifest", [&] { fs::remove(dir / "velmora.manifest"); }},
        {"an older manifest", "diarym.db",
         [&] {
             fs::copy_file(older / "velmora.manifest", dir / "velmora.manifest", fs::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::copy(newer, dir, fs::copy_options::recursive);
        c.tamper();
        const std::string why = Open(kPassword);
        EXPECT_NE(why.find(std::string(c.file) + ": altered or rolled back"), std::string::npos) << why;
    }

    // The whole folder as it was: it opens, and says it went back.
    fs::remove_all(dir);
    fs::copy(older, dir, fs::copy_options::recursive);
    {
        Storage s(dir);
        ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
        EXPECT_NE(s.folder().vaultWarning().find("went back to an earlier state"), std::string::npos);
    }
    fs::remove_all(dir);
    fs::copy(newer, dir, fs::copy_options::recursive);
    {
        Storage s(dir);
        ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
        EXPECT_EQ(s.folder().vaultWarning(), "");
    }

    // The downgrade: one plain file among sealed ones is still a vault's folder; all of them
    // plain and the header gone is refused, by the programs as by the core.
    fs::remove(dir / kVaultFile);
    fs::copy_file(plain / "diarym.db", dir / "diarym.db", fs::copy_options::overwrite_existing);
    {
        Storage s(dir);
        EXPECT_TRUE(FolderIsVault(s.folder()));
    }
    fs::remove_all(dir);
    fs::copy(plain, dir, fs::copy_options::recursive);
    {
        Storage s(dir);
        EXPECT_FALSE(FolderIsVault(s.folder()));
        EXPECT_NE(DowngradeProblem(s.folder()).find("altered or rolled back"), std::string::npos);
    }
    const std::string cli = "printf '%s\\n' " + test::ShellQuote(kPlainPassword) +
                            " | " VELMORA_CLI_PATH " --data-dir " + test::ShellQuote(dir.string()) +
                            " --password-file - day 2024-03-05 2>&1";
    FILE* p = popen(cli.c_str(), "r");
    std::string out(4096, '\0');
    out.resize(fread(out.data(), 1, out.size(), p));
    EXPECT_NE(pclose(p), 0);
    EXPECT_NE(out.find("altered or rolled back"), std::string::npos) << out;
    EXPECT_EQ(out.find(kDiary), std::string::npos);
}

// A vault made before (header version 1: the key wrapped under the code directly, no
// commitment; sealed files of version 1: the last page unpadded; no manifest), written here
// byte by byte after its documented layout, still opens; its first password change gives it
// a new recovery code and the present format.
TEST_F(Vault, AVaultOfTheEarlierFormatStillOpens) {
    ASSERT_EQ(sodium_init() >= 0, true);
    unsigned char master[32];
    randombytes_buf(master, sizeof master);
    auto sealV1 = [&](const std::string& name, const std::string& plain) {
        unsigned char id[16];
        randombytes_buf(id, sizeof id);
        auto seal = [&](std::uint64_t index, const std::string& bytes) {
            std::string ad(reinterpret_cast<const char*>(id), 16);
            for (int i = 0; i < 8; ++i) ad += static_cast<char>((index >> (8 * i)) & 0xFF);
            ad += name;
            std::string out(24 + bytes.size() + 16, '\0');
            auto* o = reinterpret_cast<unsigned char*>(out.data());
            randombytes_buf(o, 24);
            crypto_aead_xchacha20poly1305_ietf_encrypt(o + 24, nullptr,
                                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                                       bytes.size(), reinterpret_cast<const unsigned char*>(ad.data()),
                                                       ad.size(), nullptr, o, master);
            return out;
        };
        std::string file = std::string("VMSEALD\1", 8) + std::string(reinterpret_cast<const char*>(id), 16) +
                           std::string("\x00\x10\0\0\0\0\0\0", 8);
        std::string length;
        for (int i = 0; i < 8; ++i) length += static_cast<char>((plain.size() >> (8 * i)) & 0xFF);
        file += seal(~std::uint64_t{0}, length);
        for (std::size_t at = 0, k = 0; at < plain.size(); at += 4096, ++k) file += seal(k, plain.substr(at, 4096));
        WriteFile(dir / name, file);
    };
    auto slotV1 = [&](std::string& header, std::size_t slot, const std::string& secret) {
        unsigned char* h = reinterpret_cast<unsigned char*>(header.data());
        h[slot] = 1;  // one pass over 8 KiB, little-endian
        h[slot + 9] = 0x20;
        randombytes_buf(h + slot + 16, 16);
        unsigned char wrapping[32];
        ASSERT_EQ(crypto_pwhash(wrapping, 32, secret.data(), secret.size(), h + slot + 16, 1, 8192,
                                crypto_pwhash_ALG_ARGON2ID13),
                  0);
        randombytes_buf(h + slot + 32, 24);
        const std::string ad = header.substr(0, 24) + header.substr(slot, 32);
        crypto_aead_xchacha20poly1305_ietf_encrypt(h + slot + 56, nullptr, master, 32,
                                                   reinterpret_cast<const unsigned char*>(ad.data()), ad.size(),
                                                   nullptr, h + slot + 32, wrapping);
    };
    for (const std::string& name : VaultFileNames(dir)) {
        std::string plain;
        ReadWholeFile(dir / name, plain);
        sealV1(name, plain);
    }
    sealV1(kPrivateSettingsFile, "");
    std::string header(232, '\0');
    header.replace(0, 8, std::string("VMVAULT\1", 8));
    randombytes_buf(header.data() + 8, 16);
    slotV1(header, 24, kPlainPassword);
    slotV1(header, 128, "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    WriteFile(dir / kVaultFile, header);

    std::string diary;
    ASSERT_EQ(Open(kPlainPassword, &diary), "");
    EXPECT_EQ(diary, kDiary);
    {
        Storage s(dir);
        ASSERT_EQ(UnlockVaultWithRecoveryCode(s.folder(), "abcd-efgh-ijkl-mnop-qrst-uvwx-yz23-4567"), "");
        const ChangeResult r = ChangePassword(s, kPlainPassword, kPassword);
        ASSERT_EQ(r.status, ChangeStatus::Changed) << r.reason;
        EXPECT_EQ(NormalizeRecoveryCode(r.newRecoveryCode).size(), 32u) << "a new code for the new key";
        const std::string fresh = r.newRecoveryCode;
        Storage again(dir);
        EXPECT_EQ(UnlockVaultWithRecoveryCode(again.folder(), fresh), "");
    }
    EXPECT_EQ(fs::file_size(dir / kVaultFile), VaultHeader::kBytes);
    EXPECT_EQ((fs::file_size(dir / "diarym.db") - PageSeal::kHeader) % (PageSeal::kPage + PageSeal::kOverhead), 0u);
    EXPECT_EQ(Open(kPassword, &diary), "");
    EXPECT_EQ(diary, kDiary);
    EXPECT_EQ(Open(kPlainPassword), "wrong password");
}

// A page spoilt while the vault is open fails the read: it is never shown as data.
TEST_F(Vault, ADamagedPageFailsTheReadThatMeetsIt) {
    TurnOn();
    Storage s(dir);
    ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
    ASSERT_EQ(ReadDayText(s, kDay, "Diary"), kDiary);
    s.CloseRecordFiles();
    FlipByte(dir / "diarym.db", static_cast<std::uintmax_t>(PageSeal::PageOffset(0) + 30));
    EXPECT_EQ(ReadDayText(s, kDay, "Diary"), "");
    EXPECT_NE(s.lastError().find("diarym.db: damaged or altered"), std::string::npos) << s.lastError();
    FlipByte(dir / "im050324.vwc", 100);
    const DayPicture picture = DayPictureFor(s, kDay, dataKey);
    EXPECT_EQ(picture.bytes, "");
    EXPECT_NE(picture.error.find("damaged or altered"), std::string::npos) << picture.error;
}

// On and off, and a diary save inside the vault, stopped or failed at every write,
// sync, rename and unlink: the next process finds the folder as before or as after,
// and never a plain copy of a sealed file beside it.
TEST_F(Vault, OnOffAndSavesAreAllOrNothing) {
    const fs::path plainTemplate = root / "plain", vaultTemplate = root / "vault";
    fs::copy(dir, plainTemplate, fs::copy_options::recursive);
    // A backup made before the vault: it goes with the vault's turning on.
    {
        Storage s(plainTemplate);
        ASSERT_TRUE(MakeBackup(s.folder(), DateTime{kDay, 10, 0, 0}, "by hand").ok);
    }
    TurnOn();
    fs::copy(dir, vaultTemplate, fs::copy_options::recursive);
    const auto plainFiles = DataFiles(plainTemplate);
    std::map<std::string, std::string> offFiles;
    {
        const fs::path work = root / "off";
        fs::copy(vaultTemplate, work, fs::copy_options::recursive);
        Storage s(work);
        ASSERT_EQ(UnlockVault(s.folder(), kPassword), "");
        ASSERT_EQ(TurnVaultOff(s), "");
        offFiles = DataFiles(work);
    }

    // "plain" with byte-exact files, or "vault" opening to the diary text.
    auto stateOf = [&](const fs::path& work) -> std::string {
        // Asked first, as the programs ask before the password: a stopped change is undone here.
        Storage s(work);
        const bool vault = FolderIsVault(s.folder());
        for (const auto& [name, bytes] : Files(work))
            for (const char* temporary : {".vault-swap", ".vault-old", ".kept-", ".tmp-"})
                EXPECT_EQ(name.find(temporary), std::string::npos) << "left behind: " << name;
        const std::string pauses = "2023-07-19 2024-01-23 pregnancy;2023-06-11";
        if (!vault) {
            if (DataFiles(work) != plainFiles && DataFiles(work) != offFiles) return "plain but changed";
            return PrivateState(work) == pauses ? "plain" : "plain without its pauses";
        }
        if (UnlockVault(s.folder(), kPassword) != "") return "vault that does not open";
        for (const auto& [name, bytes] : Files(work))
            for (const std::string& plain : {kDiary, kPauseFrom, kShown})
                if (bytes.find(plain) != std::string::npos) return "vault beside plain " + plain + " in " + name;
        if (PrivateState(work) != pauses) return "vault without its pauses";
        return "vault:" + ReadDayText(s, kDay, "Diary");
    };
    struct Change {
        const char* what;
        fs::path from;
        std::function<bool(Storage&)> run;
        std::string before, after;
    } changes[] = {
        {"on", plainTemplate, [](Storage& s) { return TurnVaultOn(s, kPlainPassword, kPassword, kFast).error.empty(); },
         "plain", "vault:" + kDiary},
        {"off", vaultTemplate,
         [](Storage& s) { return UnlockVault(s.folder(), kPassword).empty() && TurnVaultOff(s).empty(); },
         "vault:" + kDiary, "plain"},
        {"password change", vaultTemplate,
         [](Storage& s) {
             return UnlockVault(s.folder(), kPassword).empty() &&
                    ChangePassword(s, kPassword, kPassword).status == ChangeStatus::Changed;
         },
         "vault:" + kDiary, "vault:" + kDiary},
        {"diary save", vaultTemplate,
         [](Storage& s) {
             return UnlockVault(s.folder(), kPassword).empty() && WriteDayText(s, kDay, "Diary", "Saved okapi");
         },
         "vault:" + kDiary, "vault:Saved okapi"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        {
            const fs::path work = root / "count";
            fs::copy(c.from, work, fs::copy_options::recursive);
            {
                FaultyIo counter;
                Storage s(work);
                ASSERT_TRUE(c.run(s));
                calls = counter.calls();
            }
            EXPECT_EQ(stateOf(work), c.after);
            fs::remove_all(work);
        }
        for (FaultyIo::Mode mode : {FaultyIo::Mode::Stop, FaultyIo::Mode::Fail}) {
            for (int k = 1; k <= calls; ++k) {
                const fs::path work = root / ("work" + std::to_string(k));
                fs::copy(c.from, work, fs::copy_options::recursive);
                bool reported = false;
                {
                    FaultyIo io(mode, k);
                    Storage s(work);
                    reported = c.run(s);
                }
                // Killed here: the journal never holds a plain text, nor does a vault's folder.
                std::string journal;
                ReadWholeFile(work / kJournalFile, journal);
                EXPECT_EQ(journal.find(kDiary), std::string::npos) << "stopped at call " << k;
                const std::string got = stateOf(work);
                if (mode == FaultyIo::Mode::Stop)
                    EXPECT_TRUE(got == c.before || got == c.after) << "stopped at call " << k << ": " << got;
                else
                    EXPECT_EQ(got, reported ? c.after : c.before) << "error at call " << k;
                fs::remove_all(work);
            }
        }
    }
}

// A planted header may not make the key's derivation the attack: more than 16 passes or
// 1 GiB is no vault header, and a changed byte anywhere fails the key commitment.
TEST(VaultHeaderLimits, OutOfBoundsLimitsAndChangedBytesAreRefused) {
    const SecretKey master = SecretKey::Random();
    const std::optional<VaultHeader> made = VaultHeader::Create(master, "pw", NewRecoveryCode(), kFast, nullptr);
    ASSERT_TRUE(made.has_value());
    ASSERT_EQ(made->bytes().size(), VaultHeader::kBytes);
    auto withByte = [&](std::size_t at, unsigned char value) {
        std::string b = made->bytes();
        b[at] = static_cast<char>(value);
        return b;
    };
    EXPECT_TRUE(VaultHeader::Parse(made->bytes()).has_value());
    EXPECT_FALSE(VaultHeader::Parse(withByte(24, 17)).has_value()) << "17 passes";
    EXPECT_FALSE(VaultHeader::Parse(withByte(128, 64)).has_value()) << "64 passes for the code";
    EXPECT_FALSE(VaultHeader::Parse(withByte(35, 0x80)).has_value()) << "2 GiB";
    // The recovery code's public key changed: the password still derives the key, and the
    // commitment says the header is not the one made with it.
    std::string why;
    EXPECT_FALSE(VaultHeader::Parse(withByte(170, 0x55))->UnlockWithPassword("pw", &why).has_value());
    EXPECT_NE(why.find("key commitment"), std::string::npos) << why;
}

// Another process turns the vault off and on again: the key this process holds belongs to
// the old vault and must never seal a page of the new one. It is dropped, the save is
// refused as locked, and the new vault stays whole for everyone who has its password.
TEST(VaultElsewhere, AKeyOfAVaultMadeAgainIsDroppedNotUsed) {
    test::TempDir td;
    Storage s(td.path());
    KeySetup(s, "");
    ASSERT_EQ(ChangePassword(s, "", kPlainPassword).status, ChangeStatus::Changed);
    ASSERT_TRUE(WriteDayText(s, kDay, "Diary", kDiary));
    ASSERT_EQ(TurnVaultOn(s, kPlainPassword, kPassword, kFast).error, "");
    ASSERT_EQ(ReadDayText(s, kDay, "Diary"), kDiary);
    EXPECT_FALSE(VaultNeedsUnlock(s.folder()));

    ASSERT_EQ(test::Cli(td, {"--password-file", "-", "vault", "off"}, std::string(kPassword) + "\n").code, 0);
    const test::CliRun on = test::Cli(td, {"--password-file", "-", "vault", "on", "--new-password-file", "-"},
                                      std::string(kPassword) + "\nOther-Password\n");
    ASSERT_EQ(on.code, 0) << on.out;
    EXPECT_TRUE(VaultNeedsUnlock(s.folder()));
    EXPECT_FALSE(WriteDayText(s, kDay, "Diary", "sealed under the old key"));
    // A whole new file reads nothing first: only the dropped key keeps it out.
    EXPECT_NE(SaveEventDescriptions(td.path() / "evendesc.txt", {kDescription}), "");
    const test::CliRun check = test::Cli(td, {"--password-file", "-", "check"}, "Other-Password\n");
    EXPECT_EQ(check.code, 0) << check.out;
    // Opened again with the password, this process reads and writes the new vault.
    ASSERT_EQ(UnlockVault(s.folder(), "Other-Password"), "");
    EXPECT_EQ(ReadDayText(s, kDay, "Diary"), kDiary);
    EXPECT_TRUE(WriteDayText(s, kDay, "Diary", "in the new vault"));
    EXPECT_EQ(test::Cli(td, {"--password-file", "-", "check"}, "Other-Password\n").code, 0);
}

}  // namespace
}  // namespace velmora
