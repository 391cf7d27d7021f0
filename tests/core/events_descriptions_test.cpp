// Suggested descriptions: the evendesc.txt file and the completion while typing.
#include <gtest/gtest.h>

#include "core/events/Descriptions.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

// With no file, loading succeeds with the ten defaults. Saving returns an empty error text on
// success and writes each entry followed by CR LF.
TEST(EventDescriptionsFile, MissingFileGivesTheDefaultsWhichAreWrittenBack) {
    test::TempDir dir;
    std::vector<std::string> list;
    ASSERT_TRUE(LoadEventDescriptions(dir / "evendesc.txt", list));
    EXPECT_EQ(list, (std::vector<std::string>{"Anniversary", "Birthday", "Dinner", "Doctor", "Holiday", "Meeting",
                                              "School", "Supper", "Vacation", "Visit"}));
    EXPECT_EQ(SaveEventDescriptions(dir / "evendesc.txt", list), "");
    EXPECT_EQ(dir.read("evendesc.txt"),
              "Anniversary\r\nBirthday\r\nDinner\r\nDoctor\r\nHoliday\r\nMeeting\r\nSchool\r\nSupper\r\n"
              "Vacation\r\nVisit\r\n");
}

// Lines end at CR LF, LF or a lone CR, and each line is trimmed. An empty line between breaks
// stays as an empty entry, and a last line without a break is kept.
TEST(EventDescriptionsFile, LinesAreTrimmedWhateverTheirEnds) {
    test::TempDir dir;
    dir.write("evendesc.txt", "  Tea \r\nLunch\nDinner\rBreak fast\r\n\r\nLast");
    std::vector<std::string> list;
    ASSERT_TRUE(LoadEventDescriptions(dir / "evendesc.txt", list));
    EXPECT_EQ(list, (std::vector<std::string>{"Tea", "Lunch", "Dinner", "Break fast", "", "Last"}));
}

// Saving drops entries that are empty after trimming and writes the rest trimmed. Loading an empty
// file clears whatever the list held. Saving an empty list leaves the existing file as it was.
TEST(EventDescriptionsFile, EmptyEntriesAreNotWrittenAndAnEmptyListWritesNothing) {
    test::TempDir dir;
    EXPECT_EQ(SaveEventDescriptions(dir / "evendesc.txt", {" Tea ", "   ", "", "Lunch"}), "");
    EXPECT_EQ(dir.read("evendesc.txt"), "Tea\r\nLunch\r\n");

    dir.write("evendesc.txt", "");
    std::vector<std::string> list{"stale"};
    ASSERT_TRUE(LoadEventDescriptions(dir / "evendesc.txt", list));
    EXPECT_TRUE(list.empty());
    dir.write("evendesc.txt", "Kept\r\n");
    EXPECT_EQ(SaveEventDescriptions(dir / "evendesc.txt", {}), "");
    EXPECT_EQ(dir.read("evendesc.txt"), "Kept\r\n");
}

// A directory in place of the file makes loading fail, leaves the list empty, and puts the file
// name in the error. Saving into a folder that does not exist returns a non-empty error text.
TEST(EventDescriptionsFile, FailuresAreReported) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "evendesc.txt");
    std::vector<std::string> list;
    std::string error;
    EXPECT_FALSE(LoadEventDescriptions(dir / "evendesc.txt", list, &error));
    EXPECT_TRUE(list.empty());  // so closing the program leaves the file alone
    EXPECT_NE(error.find("evendesc.txt"), std::string::npos);
    EXPECT_NE(SaveEventDescriptions(dir / "missing" / "evendesc.txt", {"Tea"}), "");
}

// The text is cut at the 0-based cursor and the key is appended. The first list entry beginning
// with the result, ignoring case, replaces it, and the completed tail is selected: "" plus 'b'
// gives "Birthday", with the selection starting at 1 and 8 − 1 = 7 long. With no match the typed
// text stays with an empty selection. Backspace (8) removes the character before the cursor and
// completes again, so cursor 3 on "Birthday" leaves "Bi", selecting from 2 for 6. If the text
// empties, the key is not swallowed. Enter, escape and control keys pass unchanged.
TEST(EventDescriptionCompletion, Cases) {
    const std::vector<std::string> defaults{"Anniversary", "Birthday", "Dinner", "Doctor",   "Holiday",
                                            "Meeting",     "School",   "Supper", "Vacation", "Visit"};
    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::string text;
        int cursor;
        int key;
        AutoCompleteResult want;
    };
    const Case cases[] = {
        {"first letter, any case", defaults, "", 0, 'b', {true, "Birthday", 1, 7, true}},
        {"second letter over the selection", defaults, "Birthday", 1, 'I', {true, "Birthday", 2, 6, true}},
        {"no entry begins so", defaults, "Birthday", 3, 'x', {true, "Birx", 4, 0, true}},
        {"first entry in list order wins", defaults, "", 0, 'd', {true, "Dinner", 1, 5, true}},
        {"typed beyond a full entry", defaults, "Visit", 5, 's', {true, "Visits", 6, 0, true}},
        {"empty list", {}, "Te", 2, 'a', {true, "Tea", 3, 0, true}},
        {"typing inside the text cuts what follows", defaults, "Hxyz", 1, 'o', {true, "Holiday", 2, 5, true}},
        {"backspace after the first character empties", defaults, "Birthday", 1, 8, {true, "", 0, 0, false}},
        {"backspace on one character empties", defaults, "B", 0, 8, {true, "", 0, 0, false}},
        {"backspace completes the shorter text", defaults, "Birthday", 3, 8, {true, "Birthday", 2, 6, true}},
        {"backspace at the start does nothing", defaults, "Hello", 0, 8, {false, "", 0, 0, false}},
        {"enter passes", defaults, "Bi", 2, 13, {false, "", 0, 0, false}},
        {"escape passes", defaults, "Bi", 2, 27, {false, "", 0, 0, false}},
        {"control keys pass", defaults, "Bi", 2, 3, {false, "", 0, 0, false}},
        {"accented letters compare without case",
         {"\xC9"
          "clair"},
         "",
         0,
         0xE9,
         {true,
          "\xC9"
          "clair",
          1, 5, true}},
    };
    // When no change is expected, only the two flags are compared.
    for (const Case& c : cases) {
        const AutoCompleteResult r = AutoCompleteDescription(c.list, c.text, c.cursor, c.key);
        EXPECT_EQ(r.changed, c.want.changed) << c.name;
        EXPECT_EQ(r.swallowKey, c.want.swallowKey) << c.name;
        if (!c.want.changed) continue;
        EXPECT_EQ(r.text, c.want.text) << c.name;
        EXPECT_EQ(r.selStart, c.want.selStart) << c.name;
        EXPECT_EQ(r.selLength, c.want.selLength) << c.name;
    }
}

}  // namespace
}  // namespace velmora
