/*
 * Tests the search over diary days and notebook pages. FindTextFrom finds a word without regard to
 * case from a 1-based position and returns 0 when there is no match. BoxIndexOfPosition turns such
 * a position into a 0-based index where each CR LF counts once. SearchDiary and SearchNotebook
 * walk days or letter pages through texts supplied by a callback, and they keep a SearchState
 * between calls so that each repeated call goes on to the next hit. The stored variants read
 * encrypted texts through Storage with the same key they were written with.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/crypto/clsR.h"
#include "core/diary/DiarySearch.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

// Key string shared by EncryptString and the stored searches, so the texts written below decrypt
// when searched.
constexpr std::string_view kKey = "05032003120000";

// Positions are 1-based: starting at 2 skips the first "Apple" and finds the second at 11.
// Starting past the last match, or past the end of the text, gives 0, and so does an empty word.
// Upper and lower letters of the code page match each other.
TEST(FindText, CaseInsensitiveFromAPosition) {
    struct Case {
        const char* text;
        const char* word;
        int from;
        int expected;
    } cases[] = {
        {"Apple and apple", "APPLE", 1, 1},
        {"Apple and apple", "apple", 2, 11},
        {"Apple and apple", "apple", 12, 0},
        {"Apple", "apple", 7, 0},                   // past the end
        {"caf\xC9 \xE0 la", "CAF\xE9 \xC0", 1, 1},  // accented letters of the code page
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", 1, 1},
        {"a\xF7", "a\xD7", 1, 0},  // the division and multiplication signs are no letters
        {"abc", "", 1, 0},
    };
    // Each failing case names its text and word.
    for (const Case& c : cases)
        EXPECT_EQ(FindTextFrom(c.text, c.word, c.from), c.expected) << c.text << " / " << c.word;
}

// "word" is at raw position 11. Three CR LF pairs come before it, and each counts as one
// character, so the 0-based index is 11 − 1 − 3 = 7. Position 5 is the "c" after one pair, giving
// 5 − 1 − 1 = 3.
TEST(FindText, BoxIndexCountsCrLfOnce) {
    const std::string text = "ab\r\ncd\r\n\r\nword";
    const int p = FindTextFrom(text, "word", 1);
    EXPECT_EQ(p, 11);
    EXPECT_EQ(BoxIndexOfPosition(text, p), 7);  // in "ab\ncd\n\nword"
    EXPECT_EQ(BoxIndexOfPosition(text, 1), 0);
    EXPECT_EQ(BoxIndexOfPosition(text, 5), 3);  // "c" right after the first break
}

// The fixture passes the days in list order and a loader that returns an empty text for a day with
// none. The state lives as long as one test, so each run continues from the previous one.
class DiarySearchTest : public ::testing::Test {
protected:
    SearchState state;
    std::map<Date, std::string> texts;
    std::vector<Date> days;

    SearchOutcome run(std::string_view word, const Date& selected) {
        return SearchDiary(state, word, selected, days, [&](const Date& d) {
            auto it = texts.find(d);
            return it == texts.end() ? std::string() : it->second;
        });
    }
};

// The word is trimmed and matched without regard to case, so "  RAIN " finds "rain" at 1 with
// length 4. The next call continues past that hit to 12. The third finds nothing more on sel,
// skips other, and lands on later with moved set.
TEST_F(DiarySearchTest, TwoHitsInTheDayThenTheNextDayInListOrder) {
    const Date sel{2024, 3, 10}, later{2024, 1, 2}, other{2024, 5, 1};
    // DiaryDays order, not calendar order: sel, other (no hit), later.
    days = {sel, other, later};
    texts = {{sel, "rain, more rain"}, {other, "sunny"}, {later, "Rain again"}};

    SearchOutcome r = run("  RAIN ", sel);
    EXPECT_EQ(r.kind, SearchOutcome::Found);
    EXPECT_EQ(r.date, sel);
    EXPECT_EQ(r.position, 1);
    EXPECT_EQ(r.length, 4);
    EXPECT_FALSE(r.moved);
    EXPECT_EQ(run("rain", sel).position, 12);

    r = run("rain", sel);
    EXPECT_EQ(r.date, later);
    EXPECT_EQ(r.position, 1);
    EXPECT_TRUE(r.moved);
    EXPECT_EQ(state.diaryHit, 1);
}

// The third call finds nothing after 16 on sel. It tries b, wraps to a, and then searches sel
// again from its start, so it returns the first hit at 5 with moved false.
TEST_F(DiarySearchTest, WrapsAroundToTheSelectedDay) {
    const Date a{2024, 3, 1}, sel{2024, 3, 2}, b{2024, 3, 3};
    days = {a, sel, b};
    texts = {{a, "nothing"}, {sel, "one word here, word"}, {b, "nothing"}};
    EXPECT_EQ(run("word", sel).position, 5);
    EXPECT_EQ(run("word", sel).position, 16);
    SearchOutcome r = run("word", sel);  // b, a, then sel again from its start
    EXPECT_EQ(r.kind, SearchOutcome::Found);
    EXPECT_EQ(r.date, sel);
    EXPECT_EQ(r.position, 5);
    EXPECT_FALSE(r.moved);
}

// A blank word gives Nothing rather than NotFound, and a miss leaves diaryHit at 0.
TEST_F(DiarySearchTest, NotFoundBlankWordAndDayOutsideTheList) {
    const Date a{2024, 3, 1}, sel{2024, 6, 6};
    days = {a};
    texts = {{a, "Hello"}};
    EXPECT_EQ(run("   ", sel).kind, SearchOutcome::Nothing);
    EXPECT_EQ(run("absent", sel).kind, SearchOutcome::NotFound);
    EXPECT_EQ(state.diaryHit, 0);
    // A selected day that is not in the list starts the pass at the first day.
    SearchOutcome r = run("hello", sel);
    EXPECT_EQ(r.date, a);
    EXPECT_TRUE(r.moved);
}

// Only letter 3 has text. "Call " takes five characters, so "dora" is at 6. With the same state
// the next call finds no further hit and reports NotFound, and the one after finds 6 again. A
// selected page of -1 gives Nothing.
TEST(NoteSearch, SinglePageHitAlternatesWithNotFound) {
    SearchState state;
    auto pages = [](int letter) { return letter == 3 ? std::string("Call Dora") : std::string(); };
    SearchOutcome r = SearchNotebook(state, "dora", 3, pages);
    EXPECT_EQ(r.kind, SearchOutcome::Found);
    EXPECT_EQ(r.letter, 3);
    EXPECT_EQ(r.position, 6);
    EXPECT_EQ(SearchNotebook(state, "dora", 3, pages).kind, SearchOutcome::NotFound);
    EXPECT_EQ(SearchNotebook(state, "dora", 3, pages).position, 6);
    EXPECT_EQ(SearchNotebook(state, "dora", -1, pages).kind, SearchOutcome::Nothing);
}

// Each search is given the letter of the previous hit as its selected page. Starting from 10, the
// hits run 10, then 24, then wrap to 1, then return to 10.
TEST(NoteSearch, MovesOnThroughZAndStopsBeforeTheSelectedPage) {
    SearchState state;
    std::map<int, std::string> book = {{1, "tea at B"}, {24, "tea at Y"}, {10, "tea at K"}};
    auto pages = [&](int letter) { return book.count(letter) ? book[letter] : std::string(); };
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        SearchOutcome r = SearchNotebook(state, "TEA", visited.empty() ? 10 : visited.back(), pages);
        ASSERT_EQ(r.kind, SearchOutcome::Found);
        visited.push_back(r.letter);
    }
    EXPECT_EQ(visited, (std::vector<int>{10, 24, 1, 10}));
}

// The Plan text of d1 contains "milk" but is never searched. In "long day\r\nthen milk" the CR LF
// takes two positions, so the hit is at 16. On d3 it is at 451, after 450 'x' characters.
TEST(StoredSearch, ReadsDiaryTextsButNeverPlans) {
    test::TempDir dir;
    Storage storage(dir.path());
    DiaryDays days;
    const Date d1{2023, 4, 1}, d2{2023, 4, 2}, d3{2023, 4, 3};
    ASSERT_TRUE(WriteDayText(storage, d1, "Plan", EncryptString("buy milk", kKey), &days));
    ASSERT_TRUE(WriteDayText(storage, d2, "Diary", EncryptString("long day\r\nthen milk", kKey), &days));
    ASSERT_TRUE(WriteDayText(storage, d3, "Diary", EncryptString(std::string(450, 'x') + "milk", kKey), &days));
    SearchState state;
    SearchOutcome r = SearchStoredDiary(storage, kKey, state, "milk", d1, days.days());
    EXPECT_EQ(r.date, d2);
    EXPECT_EQ(r.position, 16);
    r = SearchStoredDiary(storage, kKey, state, "milk", d2, days.days());
    EXPECT_EQ(r.date, d3);
    EXPECT_EQ(r.position, 451);

    // The note page for letter 2 holds "milk bottle", so "bottle" is at 6. Searching again with
    // the same state, with page 1 selected, reports NotFound.
    ASSERT_TRUE(LeaveNotePage(storage, kKey, 2, "C", "milk bottle", true).ok);
    // The state is reset so the notebook search does not continue from the diary hits.
    state = {};
    r = SearchStoredNotebook(storage, kKey, state, "bottle", 2, 0);
    EXPECT_EQ(r.letter, 2);
    EXPECT_EQ(r.position, 6);
    EXPECT_EQ(SearchStoredNotebook(storage, kKey, state, "bottle", 1, 0).kind, SearchOutcome::NotFound);
}

}  // namespace
}  // namespace velmora
