/*
 * Finds the next case-insensitive occurrence of a word in diary days or notebook pages.
 * SearchDiary and SearchNotebook first continue in the shown text one past the hit kept in
 * SearchState. They then go once around the other days or pages, starting after the shown one, and
 * store each new hit back into that state. FindTextFrom does the byte matching through FoldCase.
 * The Stored variants supply readers of the stored texts, and BoxIndexOfPosition turns a stored
 * hit position into a text box index.
 */
#include "core/diary/DiarySearch.h"

#include <algorithm>
#include <cstring>

#include "core/crypto/clsR.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"
#include "core/storage/Trim.h"

namespace velmora {

// Bytes without an upper-case partner are returned unchanged, so digits and punctuation must match
// exactly.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // Windows-1252: à..þ fold onto À..Þ except ÷ (0xF7); ÿ onto Ÿ; š œ ž onto Š Œ Ž.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    if (c == 0xFF) return 0x9F;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
    return c;
}

// Tries each start from from-1 in turn. Example: text "abcABC", word "abc", from 2: starts 1 and 2
// fail, start 3 matches, giving 4.
int FindTextFrom(std::string_view text, std::string_view word, int from) {
    // A from one past the end passes this check but then finds nothing.
    if (from < 1) from = 1;
    if (word.empty() || static_cast<size_t>(from - 1) > text.size()) return 0;
    if (word.size() > text.size()) return 0;
    for (size_t i = static_cast<size_t>(from - 1); i + word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < word.size() &&
               FoldCase(static_cast<unsigned char>(text[i + k])) == FoldCase(static_cast<unsigned char>(word[k])))
            ++k;
        if (k == word.size()) return static_cast<int>(i + 1);
    }
    return 0;
}

// Example: stored "a\r\nb", position 4 (the b): the CR LF at 0 lies wholly before it, so the index
// is 3 - 1 = 2, as in the box text "a\nb".
int BoxIndexOfPosition(std::string_view storedText, int position) {
    int index = position - 1;
    for (size_t i = 0; i + 1 < storedText.size() && static_cast<int>(i) + 2 < position; ++i)
        if (storedText[i] == '\r' && storedText[i + 1] == '\n') --index;
    return index;
}

SearchOutcome SearchDiary(SearchState& state, std::string_view searchText, const Date& selected,
                          const std::vector<Date>& days, const std::function<std::string(const Date&)>& diaryText) {
    SearchOutcome out;
    std::string_view word = TrimBlanks(searchText);
    if (word.empty()) return out;
    out.length = static_cast<int>(word.size());

    // Resuming one past the last hit steps through successive occurrences on repeated runs; a hit
    // of 0 starts at 1.
    int p = FindTextFrom(diaryText(selected), word, state.diaryHit + 1);
    if (p > 0) {
        state.diaryHit = p;
        out.kind = SearchOutcome::Found;
        out.date = selected;
        out.position = p;
        return out;
    }
    // Cleared here so that a NotFound run leaves the next one starting from the top.
    state.diaryHit = 0;

    const int count = static_cast<int>(days.size());
    auto it = std::find(days.begin(), days.end(), selected);
    // Example: days d1 d2 d3 with d2 selected gives the order d3, d1, d2; with d3 or an unlisted
    // day selected, d1, d2, d3.
    int s = it == days.end() ? 0 : static_cast<int>(it - days.begin()) + 1;
    if (s >= count) s = 0;
    for (int step = 0; step < count; ++step) {
        const Date& d = days[static_cast<size_t>((s + step) % count)];
        p = FindTextFrom(diaryText(d), word, 1);
        if (p > 0) {
            state.diaryHit = p;
            out.kind = SearchOutcome::Found;
            out.date = d;
            out.position = p;
            out.moved = d != selected;
            return out;
        }
    }
    out.kind = SearchOutcome::NotFound;
    return out;
}

SearchOutcome SearchNotebook(SearchState& state, std::string_view searchText, int selectedLetter,
                             const std::function<std::string(int)>& pageText) {
    SearchOutcome out;
    std::string_view word = TrimBlanks(searchText);
    if (selectedLetter < 0 || selectedLetter >= kLetterCount || word.empty()) return out;
    out.length = static_cast<int>(word.size());

    int p = FindTextFrom(pageText(selectedLetter), word, state.noteHit + 1);
    if (p > 0) {
        state.noteHit = p;
        out.kind = SearchOutcome::Found;
        out.letter = selectedLetter;
        out.position = p;
        return out;
    }
    state.noteHit = 0;
    // A word found only before the last hit on the selected page gives NotFound here; the next run
    // starts at 0 and finds it.
    for (int step = 1; step < kLetterCount; ++step) {
        int letter = (selectedLetter + step) % kLetterCount;
        p = FindTextFrom(pageText(letter), word, 1);
        if (p > 0) {
            state.noteHit = p;
            out.kind = SearchOutcome::Found;
            out.letter = letter;
            out.position = p;
            out.moved = true;
            return out;
        }
    }
    out.kind = SearchOutcome::NotFound;
    return out;
}

DiaryTextReader::DiaryTextReader(Storage& storage, std::string dataKey)
    : storage_(storage), dataKey_(std::move(dataKey)) {}

std::string DiaryTextReader::diary(const Date& date) {
    return DecryptStored(ReadDayText(storage_, date, "Diary"), dataKey_);
}
std::string DiaryTextReader::plan(const Date& date) {
    return DecryptStored(ReadDayText(storage_, date, "Plan"), dataKey_);
}

SearchOutcome SearchStoredDiary(Storage& storage, std::string_view dataKey, SearchState& state,
                                std::string_view searchText, const Date& selected, const std::vector<Date>& days) {
    // The lambda holds reader by reference, so it is only used during this call.
    DiaryTextReader reader(storage, std::string(dataKey));
    return SearchDiary(state, searchText, selected, days, [&](const Date& d) { return reader.diary(d); });
}

SearchOutcome SearchStoredNotebook(Storage& storage, std::string_view dataKey, SearchState& state,
                                   std::string_view searchText, int notebook, int selectedLetter) {
    return SearchNotebook(state, searchText, selectedLetter,
                          [&](int letter) { return ReadNotePage(storage, dataKey, notebook, LetterAt(letter)); });
}

}  // namespace velmora
