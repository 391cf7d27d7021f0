#include <gtest/gtest.h>

#include "core/crypto/Scramble.h"
#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/storage/DayStore.h"
#include "core/storage/TextChain.h"
#include "core/vault/PasswordChange.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

const DateTime kNow{Date{2026, 12, 12}, 9, 5, 7};

class KeyStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Storage storage{dir.path()};
};

TEST_F(KeyStoreTest, FirstStartMakesAKeyFromTheClockInBothPlaces) {
    EXPECT_EQ(StoredPassword(storage), "");
    KeySetupResult r = KeySetup(storage, "", test::FixedClock(kNow));
    EXPECT_TRUE(r.created);
    EXPECT_TRUE(r.numeric);
    EXPECT_EQ(r.dataKey, "12122026090507");
    const std::string scrambled = ScrambleText("12122026090507", "Quorbantel");
    EXPECT_EQ(ReadDayText(storage, kKeyDay, "Diaryfsi"), scrambled);
    EXPECT_EQ(ChainRead(*storage.notem(), NotemLayout(), 0, "fsi"), scrambled);
    // The next start finds the same key and makes none.
    KeySetupResult again = KeySetup(storage, "", test::FixedClock(DateTime{Date{2030, 1, 1}, 1, 1, 1}));
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.dataKey, "12122026090507");
}

TEST_F(KeyStoreTest, PasswordChangeKeepsTheKeyAndTouchesOnlyTheKeyRecords) {
    KeySetup(storage, "", test::FixedClock(kNow));
    const Date day{2026, 12, 1};
    ASSERT_TRUE(WriteDayText(storage, day, "Diary", EncryptString("my diary", "12122026090507")));
    storage.CloseRecordFiles();
    const std::string notesBefore = dir.read("notem.db");
    const std::string diaryBefore = dir.read("diarym.db");

    ChangeResult r = ChangePassword(storage, "", "Secret");
    ASSERT_EQ(r.status, ChangeStatus::Changed) << r.reason;
    storage.CloseRecordFiles();
    EXPECT_EQ(StoredPassword(storage), "Secret");
    EXPECT_TRUE(CheckPassword(storage, "Secret"));
    for (const char* wrong : {"secret", " Secret", "Secret ", ""}) EXPECT_FALSE(CheckPassword(storage, wrong)) << wrong;
    // The backup copy follows the new password (it would be useless, and the old password
    // would still open it, otherwise); the notem file keeps its size.
    EXPECT_EQ(dir.read("notem.db").size(), notesBefore.size());
    EXPECT_EQ(UnscrambleText(ChainRead(*storage.notem(), NotemLayout(), 0, "fsi"), "Secret"), "12122026090507");
    storage.CloseRecordFiles();
    // Only the key day's records changed; the diary record is byte for byte the same.
    const std::string diaryAfter = dir.read("diarym.db");
    ASSERT_GE(diaryAfter.size(), diaryBefore.size());
    for (std::size_t rec = 0; rec < diaryBefore.size() / 241; ++rec) {
        const std::string before = diaryBefore.substr(rec * 241, 241), after = diaryAfter.substr(rec * 241, 241);
        if (before.substr(1, 4) != std::string("\xef\x00\x00\x00", 4)) {
            EXPECT_EQ(before, after) << "record " << rec + 1;
        }
    }
    KeySetupResult opened = KeySetup(storage, "Secret");
    EXPECT_EQ(opened.dataKey, "12122026090507");
    EXPECT_EQ(DecryptString(ReadDayText(storage, day, "Diary"), opened.dataKey), "my diary");

    EXPECT_EQ(ChangePassword(storage, "wrong", "x").status, ChangeStatus::WrongOldPassword);
    // An empty new password removes the prompt; the key is kept under the fixed key.
    ASSERT_EQ(ChangePassword(storage, " Secret ", "").status, ChangeStatus::Changed);
    EXPECT_EQ(StoredPassword(storage), "");
    EXPECT_EQ(KeySetup(storage, "").dataKey, "12122026090507");
}

TEST_F(KeyStoreTest, PasswordTheCodingCannotCarryIsRefusedAndNothingWritten) {
    KeySetup(storage, "", test::FixedClock(kNow));
    storage.CloseRecordFiles();
    const std::string before = dir.read("diarym.db");
    // Rising letters add themselves twice: the digest passes what three digits can carry.
    const std::string pw = "abcdefghi";
    ASSERT_GT(KeyDigest(pw) + '9', 999);
    ChangeResult r = ChangePassword(storage, "", pw);
    EXPECT_EQ(r.status, ChangeStatus::Refused);
    EXPECT_FALSE(r.reason.empty());
    storage.CloseRecordFiles();
    EXPECT_EQ(dir.read("diarym.db"), before);
    EXPECT_EQ(PasswordProblem("abc"), "");
}

TEST_F(KeyStoreTest, UnreadableKeyFallsBackToTheBackup) {
    KeySetup(storage, "", test::FixedClock(kNow));
    ASSERT_TRUE(WriteDayText(storage, kKeyDay, "Diaryfsi", ScrambleText("not a number", "")));
    KeySetupResult r = KeySetup(storage, "");
    EXPECT_TRUE(r.numeric);
    EXPECT_EQ(r.dataKey, "12122026090507");
    // Both copies unreadable: the caller is told.
    ASSERT_TRUE(ChainWrite(*storage.notem(), NotemLayout(), 0, "fsi", ScrambleText("garbage", "")));
    EXPECT_FALSE(KeySetup(storage, "").numeric);
}

TEST(Numeric, Forms) {
    for (const char* yes : {"12122026090507", " 42 ", "-3", "1.5", "1e5"}) EXPECT_TRUE(IsNumeric(yes)) << yes;
    for (const char* no : {"", " ", "12a", "a1", "1e", "--1", "."}) EXPECT_FALSE(IsNumeric(no)) << no;
}

}  // namespace
}  // namespace velmora
