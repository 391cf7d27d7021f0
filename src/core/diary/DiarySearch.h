#pragma once
// The Diary and Note searches: find the next occurrence of a word in the stored texts,
// moving on through the other days or pages and wrapping around.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

inline constexpr std::string_view kNotFoundMessage = "Not found!";

// Hit positions kept between runs (1-based, 0 = none), for the life of the main window.
struct SearchState {
    int noteHit = 0;
    int diaryHit = 0;
};

// Case-insensitive search of word in text (code-page bytes) starting at the 1-based
// position from; the 1-based position of the hit, or 0.
int FindTextFrom(std::string_view text, std::string_view word, int from);
// Code-page letters folded to upper case (ASCII, accented Latin-1 letters, Š Œ Ž Ÿ).
unsigned char FoldCase(unsigned char c);

// Outcome of one search run. Found: select length characters from position (1-based)
// in the text of date (diary) or letter (note); moved tells whether the day or page
// differs from the selected one. NotFound: show kNotFoundMessage. Nothing: empty word.
struct SearchOutcome {
    enum Kind { Nothing, Found, NotFound } kind = Nothing;
    Date date;        // diary: the day of the hit
    int letter = -1;  // note: the letter position (0..25) of the hit
    int position = 0;
    int length = 0;
    bool moved = false;
};

// Diary search. diaryText returns the decrypted Diary text of a date; days is the
// DiaryDays list in its own order. Only Diary texts are searched. The wrap-around
// pass ends with the selected day itself, searched again from its start.
SearchOutcome SearchDiary(SearchState& state, std::string_view searchText, const Date& selected,
                          const std::vector<Date>& days, const std::function<std::string(const Date&)>& diaryText);

// Note search over the pages of one notebook. selectedLetter is the letter position
// shown (-1: none, nothing happens); pageText returns the decrypted stored page of a
// letter position. The wrap-around pass stops before the selected page.
SearchOutcome SearchNotebook(SearchState& state, std::string_view searchText, int selectedLetter,
                             const std::function<std::string(int)>& pageText);

// Stored texts break lines with CR LF, a text box with a single character. The 0-based
// index in the box of the 1-based stored position (each CR LF before it counts once).
int BoxIndexOfPosition(std::string_view storedText, int position);

// Reads decrypted Diary (or Plan) texts of many days; each read touches only that day's
// records, found through the index of the day texts.
class DiaryTextReader {
public:
    DiaryTextReader(Storage& storage, std::string dataKey);
    std::string diary(const Date& date);
    std::string plan(const Date& date);

private:
    Storage& storage_;
    std::string dataKey_;
};

// Convenience runs on the stored texts.
SearchOutcome SearchStoredDiary(Storage& storage, std::string_view dataKey, SearchState& state,
                                std::string_view searchText, const Date& selected, const std::vector<Date>& days);
SearchOutcome SearchStoredNotebook(Storage& storage, std::string_view dataKey, SearchState& state,
                                   std::string_view searchText, int notebook, int selectedLetter);

}  // namespace velmora
