#include "core/diary/DiarySearch.h"

#include <algorithm>
#include <cstring>

#include "core/crypto/clsR.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/Bytes.h"
#include "core/storage/DayStore.h"
#include "core/storage/TextChain.h"
#include "core/storage/Trim.h"

namespace velmora {

unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // Windows-1252: à..þ fold onto À..Þ except ÷ (0xF7); ÿ onto Ÿ; š œ ž onto Š Œ Ž.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    if (c == 0xFF) return 0x9F;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
    return c;
}

int FindTextFrom(std::string_view text, std::string_view word, int from) {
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

    int p = FindTextFrom(diaryText(selected), word, state.diaryHit + 1);
    if (p > 0) {
        state.diaryHit = p;
        out.kind = SearchOutcome::Found;
        out.date = selected;
        out.position = p;
        return out;
    }
    state.diaryHit = 0;

    const int count = static_cast<int>(days.size());
    auto it = std::find(days.begin(), days.end(), selected);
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

void DiaryTextReader::index() {
    indexed_ = true;
    RecordFile* file = storage_.diarym();
    if (!file) return;
    const ChainLayout& layout = DiarymLayout();
    file->scan(1, [&](std::int32_t n, const char* rec) {
        if (rec[0] == '*') return true;
        std::string kind = NormalizeKind(std::string_view(rec + layout.kindOffset, layout.kindWidth));
        auto* heads = kind == "DIARY" ? &diaryHeads_ : kind == "PLAN" ? &planHeads_ : nullptr;
        if (heads) heads->emplace_back(GetI32(rec + layout.keyOffset), n);
        return true;
    });
    // Keep the first record of each day: that is the head of its chain.
    for (auto* heads : {&diaryHeads_, &planHeads_}) {
        std::stable_sort(heads->begin(), heads->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        heads->erase(std::unique(heads->begin(), heads->end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     heads->end());
    }
}

std::string DiaryTextReader::read(const Date& date, std::string_view kind, bool isDiary) {
    if (!indexed_) index();
    const auto& heads = isDiary ? diaryHeads_ : planHeads_;
    DayNumber day = DateToDayNumber(date);
    auto it = std::lower_bound(heads.begin(), heads.end(), day, [](const auto& e, DayNumber d) { return e.first < d; });
    if (it == heads.end() || it->first != day) return {};
    return DecryptStored(ReadDayText(storage_, date, kind, it->second), dataKey_);
}

std::string DiaryTextReader::diary(const Date& date) { return read(date, "Diary", true); }
std::string DiaryTextReader::plan(const Date& date) { return read(date, "Plan", false); }

SearchOutcome SearchStoredDiary(Storage& storage, std::string_view dataKey, SearchState& state,
                                std::string_view searchText, const Date& selected, const std::vector<Date>& days) {
    DiaryTextReader reader(storage, std::string(dataKey));
    return SearchDiary(state, searchText, selected, days, [&](const Date& d) { return reader.diary(d); });
}

SearchOutcome SearchStoredNotebook(Storage& storage, std::string_view dataKey, SearchState& state,
                                   std::string_view searchText, int notebook, int selectedLetter) {
    return SearchNotebook(state, searchText, selectedLetter,
                          [&](int letter) { return ReadNotePage(storage, dataKey, notebook, LetterAt(letter)); });
}

}  // namespace velmora
