/*
 * Checks the notebook store in notem.db. Each field is addressed by a notebook number and a short
 * text key, and its text is split into pieces of at most 200 characters, one per record. The
 * pieces form a chain: each record holds the 1-based number of the next one, -1 ends the chain,
 * and 0 marks a blanked leftover. NoteRecord builds the expected bytes of one record. The
 * fixture's fileBytes and put close the store's record files before reading or replacing the file
 * directly. Captions, remembered letter positions and scrambled page text are built on the same
 * fields.
 */
#include <gtest/gtest.h>

#include "core/crypto/clsR.h"
#include "core/notebook/NoteStore.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using test::NoteRecord;

constexpr std::string_view kKey = "12032024101500";

class NoteStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Storage storage{dir.path()};

    std::string fileBytes() {
        storage.CloseRecordFiles();
        return dir.read("notem.db");
    }
    void put(const std::string& bytes) {
        storage.CloseRecordFiles();
        dir.write("notem.db", bytes);
    }
};

// 200 characters fit one record; the 201st goes into a second record, which the first names as
// record 2. The keys "Capt", "capt " and " CAPT" all reach the same field.
TEST_F(NoteStoreTest, RecordLayoutAndPieceBoundaries) {
    const std::string t200(200, 'c'), t201 = t200 + "d";
    ASSERT_TRUE(WriteNoteField(storage, 3, "Capt", t200));
    EXPECT_EQ(fileBytes(), NoteRecord(3, "Capt", t200, -1));
    ASSERT_TRUE(WriteNoteField(storage, 3, "capt ", t201));
    EXPECT_EQ(fileBytes(), NoteRecord(3, "capt", t200, 2) + NoteRecord(3, "capt", "d", -1));
    EXPECT_EQ(ReadNoteField(storage, 3, " CAPT"), t201);
}

TEST_F(NoteStoreTest, ShorteningBlanksLeftoversWithNextZero) {
    const std::string a(200, 'a'), b(200, 'b');
    // Shortening this three-record chain to "short" keeps all three records: the first ends the
    // chain with -1, and the other two become empty with next 0.
    put(NoteRecord(1, "M", a, 2) + NoteRecord(1, "M", b, 3) + NoteRecord(1, "M", "c", -1));
    ASSERT_TRUE(WriteNoteField(storage, 1, "M", "short"));
    EXPECT_EQ(fileBytes(), NoteRecord(1, "M", "short", -1) + NoteRecord(1, "M", "", 0) + NoteRecord(1, "M", "", 0));
    EXPECT_EQ(ReadNoteField(storage, 1, "M"), "short");

    // An empty text leaves every record of the key blank, none removed.
    ASSERT_TRUE(WriteNoteField(storage, 1, "M", ""));
    EXPECT_EQ(fileBytes(), NoteRecord(1, "M", "", 0) + NoteRecord(1, "M", "", 0) + NoteRecord(1, "M", "", 0));
    EXPECT_EQ(ReadNoteField(storage, 1, "M"), "");
}

TEST_F(NoteStoreTest, OtherNotebooksAndDeletedRecordsAreNeverTouched) {
    // Notebook 1's page A lies after notebook 2's in the file; a "*" record of notebook 2
    // has the same key and must be neither read nor reused.
    const std::string book1 = NoteRecord(1, "A", "first book", -1);
    const std::string gone = NoteRecord(2, "A", "deleted", -1, '*');
    put(gone + NoteRecord(2, "A", std::string(200, 'x'), 4) + book1 + NoteRecord(2, "A", "y", -1));
    // The read follows record 2 to record 4, stepping over notebook 1's record 3 and the "*"
    // record 1.
    EXPECT_EQ(ReadNoteField(storage, 2, "A"), std::string(200, 'x') + "y");

    const std::string longer = std::string(200, 'p') + std::string(200, 'q') + "r";
    // The 401 characters reuse the chain's records 2 and 4 in order and append record 5 for the
    // last "r"; records 1 and 3 stay as they were.
    ASSERT_TRUE(WriteNoteField(storage, 2, "A", longer));
    EXPECT_EQ(fileBytes(), gone + NoteRecord(2, "A", std::string(200, 'p'), 4) + book1 +
                               NoteRecord(2, "A", std::string(200, 'q'), 5) + NoteRecord(2, "A", "r", -1));
    EXPECT_EQ(ReadNoteField(storage, 1, "A"), "first book");
    EXPECT_EQ(ReadNoteField(storage, 2, "A"), longer);
}

TEST_F(NoteStoreTest, KeyLongerThanTheFieldIsNotUsed) {
    // An eleven-character key is refused, but surrounding spaces are trimmed first, so "
    // ABCDEFGHIJ " fits the ten places. Reading with the long key then finds nothing rather than
    // the shortened key.
    EXPECT_FALSE(WriteNoteField(storage, 1, "ABCDEFGHIJK", "text"));
    EXPECT_TRUE(WriteNoteField(storage, 1, " ABCDEFGHIJ ", "text"));
    EXPECT_EQ(ReadNoteField(storage, 1, "abcdefghij"), "text");
    EXPECT_EQ(ReadNoteField(storage, 1, "ABCDEFGHIJK"), "");
}

TEST_F(NoteStoreTest, EveryWriteClosesTheRecordFiles) {
    RecordFile* notem = storage.notem();
    RecordFile* diarym = storage.diarym();
    ASSERT_TRUE(notem && diarym);
    // The check covers both record files, not only the one the write used.
    ASSERT_TRUE(WriteNoteField(storage, 1, "B", "page"));
    EXPECT_FALSE(notem->isOpen());
    EXPECT_FALSE(diarym->isOpen());
}

TEST_F(NoteStoreTest, CaptionsFallBackToTheDefaults) {
    const char* expected[] = {"Phone",    "Addresses", "Recipes",  "Money",    "Inventory", "Letters",  "Book #7",
                              "Book #8",  "Book #9",   "Book #10", "Book #11", "Book #12",  "Book #13", "Book #14",
                              "Book #15", "Book #16",  "Book #17", "Book #18", "Book #19",  "Book #20"};
    // Notebooks 1 to 6 have names and the rest "Book #n". A caption is trimmed, and an empty one
    // falls back to the default.
    for (int n = 1; n <= kNotebookCount; ++n) EXPECT_EQ(NotebookCaption(storage, n), expected[n - 1]) << n;

    ASSERT_TRUE(WriteCaption(storage, 4, "  Bills  "));
    EXPECT_EQ(NotebookCaption(storage, 4), "Bills");
    ASSERT_TRUE(WriteCaption(storage, 4, ""));
    EXPECT_EQ(NotebookCaption(storage, 4), "Money");
}

TEST_F(NoteStoreTest, LettersAndRememberedPositions) {
    EXPECT_EQ(LetterAt(0), "A");
    EXPECT_EQ(LetterAt(25), "Z");
    EXPECT_EQ(LetterAt(26), "");
    EXPECT_EQ(LetterPosition("m"), 12);
    EXPECT_EQ(LetterPosition("AB"), -1);
    EXPECT_EQ(LetterPosition("1"), -1);

    EXPECT_EQ(ReadLetterPosition(storage, 1), std::nullopt);
    ASSERT_TRUE(WriteLetterPosition(storage, 1, 12));
    ASSERT_TRUE(WriteLetterPosition(storage, 2, 0));
    // Positions are stored as decimal text under the key "LPos", one record per notebook, in the
    // order written.
    EXPECT_EQ(fileBytes(), NoteRecord(1, "LPos", "12", -1) + NoteRecord(2, "LPos", "0", -1));
    EXPECT_EQ(ReadLetterPosition(storage, 1), 12);
    EXPECT_EQ(ReadLetterPosition(storage, 2), 0);
    ASSERT_TRUE(WriteNoteField(storage, 3, "LPos", "M"));
    // Text that is not a number reads back as no position.
    EXPECT_EQ(ReadLetterPosition(storage, 3), std::nullopt);
}

TEST_F(NoteStoreTest, LeavingThePage) {
    struct Case {
        const char* box;
        bool edited;
        NoteLeaveAction action;
        const char* stored;  // the page afterwards; it held "old text" before
    } cases[] = {
        {"new text", true, NoteLeaveAction::StoreText, "new text"},
        {"new text", false, NoteLeaveAction::StoreText, "new text"},
        {"", true, NoteLeaveAction::StoreEmpty, ""},  // the user deleted the page
        {"   ", true, NoteLeaveAction::StoreEmpty, ""},
        {"", false, NoteLeaveAction::Nothing, "old text"},  // an untouched empty box erases nothing
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteNoteField(storage, 5, "Q", EncryptString("old text", kKey)));
        // Each case starts from the page holding the scrambled "old text"; only an untouched empty
        // box leaves it as it was.
        NoteLeaveResult r = LeaveNotePage(storage, kKey, 5, "Q", c.box, c.edited);
        EXPECT_EQ(r.action, c.action) << c.box;
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(ReadNotePage(storage, kKey, 5, "Q"), c.stored) << '"' << c.box << '"' << c.edited;
    }
    // The page is stored scrambled, the caption plain.
    ASSERT_TRUE(LeaveNotePage(storage, kKey, 5, "Q", "secret", true).ok);
    ASSERT_TRUE(WriteCaption(storage, 5, "Plain"));
    const std::string raw = ReadNoteField(storage, 5, "Q");
    EXPECT_EQ(raw.size(), 6u);
    EXPECT_NE(raw, "secret");
    EXPECT_EQ(DecryptString(raw, kKey), "secret");
    EXPECT_EQ(ReadNoteField(storage, 5, "Capt"), "Plain");
}

}  // namespace
}  // namespace velmora
