/*
 * Checks the help pane's text handling: WrapText breaking text into lines no wider than a limit
 * under a caller's width measure, the fixed table of help topics, and the scroll range
 * HelpScrollRange derives from a surface height. Most cases use a measure of one unit per
 * character, so widths equal character counts.
 */
#include <gtest/gtest.h>

#include "core/help/HelpText.h"

namespace velmora {
namespace {

// Every character one unit wide.
double Chars(std::string_view s) { return static_cast<double>(s.size()); }

using Lines = std::vector<std::string>;

// Each case names the rule it shows, printed when the lines differ. At width 9, "one two" (7
// units) fits but "one two three" (13) does not; a word wider than the limit gets a line of its
// own, and at the very start an empty line comes before it.
TEST(WrapText, Cases) {
    struct Case {
        const char* name;
        const char* text;
        double width;
        Lines expected;
    } cases[] = {
        {"a title that fits stays whole", "     Introduction.", 30, {"     Introduction."}},
        {"trailing blanks go even when it fits", "fits   ", 30, {"fits"}},
        {"words move to the next line", "one two three four", 9, {"one two", "three", "four"}},
        {"CR LF breaks, the LF leaves no trace", "first\r\nsecond", 30, {"first", "second"}},
        {"an empty paragraph line", "a\r\n\r\nb", 30, {"a", "", "b"}},
        {"a long first word stands alone after an empty line", "abcdefghijkl xy", 5, {"", "abcdefghijkl", "xy"}},
        {"a long later word stands alone", "ab abcdefghijkl xy", 5, {"ab", "abcdefghijkl", "xy"}},
        {"two blanks stay inside a line and go at its end", "ab  cd  ef", 7, {"ab  cd", "ef"}},
        {"a tab is one blank, other controls only end a word",
         "a\tb\x01"
         "c",
         3,
         {"a b", "c"}},
        {"a lone LF leaves no trace", "a\nb", 2, {"ab"}},
        {"a text without CR that fits is kept as it is", "a\tb\nc", 30, {"a\tb\nc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, Chars, c.width), c.expected) << c.name;
}

TEST(WrapText, UsesTheGivenMeasure) {
    // A measure where "W" is three units wide.
    auto measure = [](std::string_view s) {
        double w = 0;
        for (char c : s) w += c == 'W' ? 3 : 1;
        return w;
    };
    // "WW ii" measures 3+3+1+1+1 = 9, equal to the limit, so it fits; adding " WW" would make 16.
    EXPECT_EQ(WrapText("WW ii WW", measure, 9), (Lines{"WW ii", "WW"}));
}

TEST(HelpTopics, PagesWithTheirTitles) {
    const std::vector<HelpTopic>& topics = HelpTopics();
    const char* entries[] = {"Introduction",
                             "Menstrual Calendar",
                             "Diary",
                             "Events Reminder",
                             "Image album",
                             "Statistic and settings",
                             "Notes",
                             "Cycle line and alerts",
                             "Pauses",
                             "Chart and report",
                             "Exports",
                             "Vault",
                             "Backups and restore",
                             "Integrity check",
                             "Read-only folder"};
    const char* titles[] = {"     Introduction.",
                            "     Menstrual Calendar.",
                            "      Diary.",
                            "      Events Reminder.",
                            "      Image(Photo) Album.",
                            "      Statistic and settings.",
                            "      Notes.",
                            "      Cycle line and alerts.",
                            "      Pauses.",
                            "      Chart and report.",
                            "      Exports.",
                            "      Vault.",
                            "      Backups and restore.",
                            "      Integrity check.",
                            "      Read-only folder."};
    ASSERT_EQ(topics.size(), std::size(entries));
    for (size_t i = 0; i < topics.size(); ++i) {
        EXPECT_EQ(topics[i].entry, entries[i]);
        EXPECT_EQ(topics[i].title, titles[i]);
        // Each body holds more than 200 characters.
        EXPECT_GT(topics[i].body.size(), 200u) << topics[i].entry;
        // Every body wraps into lines that fit, with paragraph breaks kept.
        for (const std::string& line : WrapText(topics[i].body, Chars, 60))
            EXPECT_LE(line.size(), 60u) << topics[i].entry << ": " << line;
    }
}

TEST(HelpScroll, RangeOfTheTripleHeightSurface) {
    HelpScroll s = HelpScrollRange(3000);
    // From height 3000 the maximum is twice the height, 6000; the large step is a tenth of it,
    // 600, and the small step a hundredth, 60.
    EXPECT_EQ(s.maximum, 6000);
    EXPECT_EQ(s.largeChange, 600);
    EXPECT_EQ(s.smallChange, 60);
    s = HelpScrollRange(12.5);  // maximum 25: 2.5 and 0.25 round to the even numbers
    EXPECT_EQ(s.maximum, 25);
    EXPECT_EQ(s.largeChange, 2);
    EXPECT_EQ(s.smallChange, 0);
    EXPECT_EQ(HelpScrollRange(17.5).largeChange, 4);  // 35 / 10 = 3.5 -> 4
}

}  // namespace
}  // namespace velmora
