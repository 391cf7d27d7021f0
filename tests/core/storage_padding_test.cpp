// Texts whose scrambled form would end in the byte 0x20: the plain text is padded before
// scrambling, so a reader that follows only the record layouts (trimming the padding)
// reads the whole text once it trims the unscrambled text too. The reader below is
// written from the layouts, not from our code.
#include <gtest/gtest.h>

#include "core/crypto/clsR.h"
#include "core/events/Events.h"
#include "core/keys/KeyStore.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"
#include "core/vault/PasswordChange.h"
#include "support/Bytes.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

std::int32_t Le32At(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
    return static_cast<std::int32_t>(v);
}

std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The chain of (key, kind) as the layout describes it: the head is the first live
// record of the key, pieces follow by their next field, the padding is trimmed.
std::string PlainChainRead(const std::string& file, int length, int kindAt, int kindWidth, int textAt, int nextAt,
                           std::int32_t key, const std::string& kind) {
    const std::int32_t n = static_cast<std::int32_t>(file.size() / length);
    std::string out;
    for (std::int32_t i = 1; i <= n;) {
        const std::string rec = file.substr(static_cast<std::size_t>(i - 1) * length, length);
        const std::string k = RightTrimmed(rec.substr(kindAt, kindWidth));
        if (rec[0] == '*' || Le32At(rec, 1) != key || k != kind) {
            ++i;
            continue;
        }
        out += rec.substr(textAt, 200);
        const std::int32_t next = Le32At(rec, nextAt);
        if (next == -1) break;
        i = next > i && next <= n ? next : i + 1;
    }
    return RightTrimmed(out);
}

std::string PlainDayText(const std::string& diarym, std::int32_t day, const std::string& kind) {
    return PlainChainRead(diarym, 241, 13, 20, 37, 237, day, kind);
}
std::string PlainNoteText(const std::string& notem, std::int32_t book, const std::string& key) {
    return PlainChainRead(notem, 223, 5, 10, 19, 219, book, key);
}

// A byte string of the given length that scrambles under key to bytes ending in 0x20:
// its last byte is chosen against the keystream.
std::string EndingInBlankWhenScrambled(const std::string& key, std::size_t length) {
    const std::string keystream = EncryptString(std::string(length, '\0'), key);
    std::string text(length - 1, 'q');
    text += static_cast<char>(0x20 ^ static_cast<unsigned char>(keystream.back()));
    return text;
}

constexpr const char* kDataKey = "12081997143005";

TEST(StoragePadding, TheConstructionReallyEndsInABlank) {
    const std::string text = EndingInBlankWhenScrambled(kDataKey, 3);
    ASSERT_NE(text.back(), ' ');
    EXPECT_EQ(EncryptString(text, kDataKey).back(), ' ');
    // Stored, it gains one blank (the keystream byte after it is not zero here) ...
    const std::string stored = EncryptForStorage(text, kDataKey);
    EXPECT_EQ(stored.size(), 4u);
    EXPECT_NE(stored.back(), ' ');
    EXPECT_EQ(DecryptStored(stored, kDataKey), text);
    // ... trailing blanks of the plain text go first, and a text of blanks stores empty.
    EXPECT_EQ(EncryptForStorage("abc   ", kDataKey), EncryptString("abc", kDataKey));
    EXPECT_EQ(EncryptForStorage("    ", kDataKey), "");
    EXPECT_EQ(DecryptStored(EncryptString("abc  ", kDataKey), kDataKey), "abc");
}

class PaddedFolder : public ::testing::Test {
protected:
    test::TempDir dir;
    Storage storage{dir.path()};
    std::string file(const std::string& name) {
        storage.CloseRecordFiles();
        return dir.read(name);
    }
};

TEST_F(PaddedFolder, DiaryNotebookPageAndEventNoteReadWholeByAPlainReader) {
    const std::string text = EndingInBlankWhenScrambled(kDataKey, 3);
    const Date day{2026, 1, 5};
    ASSERT_TRUE(WriteDayText(storage, day, "Diary", EncryptForStorage(text, kDataKey)));
    ASSERT_TRUE(WriteDayText(storage, day, "Plan", EncryptForStorage(text + "  ", kDataKey)));
    ASSERT_TRUE(LeaveNotePage(storage, kDataKey, 2, "A", text, true).ok);
    EventStore events(storage, kDataKey, test::FixedClock({day, 9, 0, 0}));
    ASSERT_TRUE(WriteEventNote(storage, kDataKey, day, 12, text));

    const std::string diarym = file("diarym.db");
    EXPECT_EQ(RightTrimmed(DecryptString(PlainDayText(diarym, DateToDayNumber(day), "Diary"), kDataKey)), text);
    EXPECT_EQ(RightTrimmed(DecryptString(PlainDayText(diarym, DateToDayNumber(day), "Plan"), kDataKey)), text);
    EXPECT_EQ(RightTrimmed(DecryptString(PlainDayText(diarym, DateToDayNumber(day), "12"), kDataKey)), text);
    EXPECT_EQ(RightTrimmed(DecryptString(PlainNoteText(file("notem.db"), 2, "A"), kDataKey)), text);
    // The reserved bytes carry nothing: zeros in every day record we write.
    for (std::size_t at = 0; at + 241 <= diarym.size(); at += 241) EXPECT_EQ(diarym.substr(at + 33, 4), test::Zeros(4));
    EXPECT_EQ(ReadNotePage(storage, kDataKey, 2, "A"), text);
}

// Another implementation rewrites the page shorter and keeps the reserved bytes, as the
// notebook format says; the deleted letter must not come back.
TEST_F(PaddedFolder, APageRewrittenShorterByAPlainWriterReadsShorter) {
    const std::string text = EndingInBlankWhenScrambled(kDataKey, 3);
    ASSERT_TRUE(LeaveNotePage(storage, kDataKey, 2, "A", text, true).ok);
    std::string notem = file("notem.db");
    ASSERT_EQ(notem.size(), 223u);
    const std::string shorter = EncryptString(text.substr(0, 2), kDataKey);
    notem.replace(19, 200, test::Padded(shorter, 200));
    dir.write("notem.db", notem);
    EXPECT_EQ(ReadNotePage(storage, kDataKey, 2, "A"), text.substr(0, 2));
}

TEST_F(PaddedFolder, EventDescriptionsArePaddedWithinTheirFiftyBytes) {
    const Date day{2026, 1, 5};
    EventStore events(storage, kDataKey, test::FixedClock({day, 9, 0, 0}));
    ASSERT_TRUE(events.BuildMonthEvents(1, 2026));
    struct Case {
        std::size_t length;
        std::size_t readBack;  // at the full width there is no room for a blank
    } cases[] = {{7, 7}, {49, 49}, {50, 49}};
    std::string eventsr;
    for (const Case& c : cases) {
        const std::string text = EndingInBlankWhenScrambled(kDataKey, c.length);
        EventItem item;
        item.occurrenceDay = item.firstDay = DateToDayNumber(day);
        item.kind = "01/05/26";
        item.text = text;
        ASSERT_EQ(events.SaveEventItem(day, events.MonthEvents.append(item)), EventWrite::Written);
        eventsr = file("eventsr.db");
        const std::string field = eventsr.substr(eventsr.size() - 190 + 15, 50);
        EXPECT_EQ(RightTrimmed(DecryptString(RightTrimmed(field), kDataKey)), text.substr(0, c.readBack)) << c.length;
    }
}

TEST_F(PaddedFolder, ThePasswordReadsWholeByAPlainReader) {
    // The password record is scrambled under the fixed password key.
    const std::string password = EndingInBlankWhenScrambled(std::string(kPasswordKey), 5);
    ASSERT_EQ(PasswordProblem(password), "");
    KeySetup(storage, "", test::FixedClock({{2026, 1, 5}, 9, 0, 0}));
    ASSERT_EQ(ChangePassword(storage, "", password).status, ChangeStatus::Changed);
    const std::string stored = PlainDayText(file("diarym.db"), DateToDayNumber(kKeyDay), "Plann");
    EXPECT_EQ(RightTrimmed(DecryptString(stored, std::string(kPasswordKey))), password);
    EXPECT_TRUE(CheckPassword(storage, password));
}

}  // namespace
}  // namespace velmora
