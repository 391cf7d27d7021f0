/*
 * Reads and writes the fields that notem.db keeps for each notebook through ChainRead and
 * ChainWrite, each field found by a notebook number and a short key: a caption, a remembered
 * letter position and one page per letter. Every read and write first checks the key with
 * UsableKey and passes it on trimmed. Pages are scrambled with EncryptForStorage and read back
 * with DecryptStored under the data key, while captions and positions stay plain text. Each write
 * closes the record files afterwards.
 */
#include "core/notebook/NoteStore.h"

#include <charconv>

#include "core/crypto/clsR.h"
#include "core/storage/TextChain.h"
#include "core/storage/Trim.h"

namespace velmora {

namespace {

// A key that is blank after TrimBlanks, or longer than kNoteKeyWidth (10) characters, is refused:
// "Capt" passes, "ABCDEFGHIJK" (11) does not.
bool UsableKey(std::string_view key) {
    std::string_view k = TrimBlanks(key);
    return !k.empty() && k.size() <= static_cast<size_t>(kNoteKeyWidth);
}

}  // namespace

std::string ReadNoteField(Storage& storage, int notebook, std::string_view key) {
    if (!UsableKey(key)) return {};
    RecordFile* file = storage.notem();
    if (!file) return {};
    // The key goes in trimmed, as in WriteNoteField, so a read looks under the same key text a
    // write stored under.
    return ChainRead(*file, NotemLayout(), notebook, TrimBlanks(key), 1);
}

bool WriteNoteField(Storage& storage, int notebook, std::string_view key, std::string_view text) {
    if (!UsableKey(key)) return false;
    RecordFile* file = storage.notem();
    if (!file) return false;
    // The result is kept before closing, and the files are closed even when the write failed.
    bool ok = ChainWrite(*file, NotemLayout(), notebook, TrimBlanks(key), text);
    // Closing after every notebook write puts the page on disk at once.
    storage.CloseRecordFiles();
    return ok;
}

std::string DefaultCaption(int notebook) {
    static const char* const kNamed[] = {"Phone", "Addresses", "Recipes", "Money", "Inventory", "Letters"};
    // Notebooks 1..6 index kNamed from zero: notebook 3 gives kNamed[2], "Recipes".
    if (notebook >= 1 && notebook <= 6) return kNamed[notebook - 1];
    // Notebook 7 gives "Book #7"; 0, a negative number or 21 give an empty caption.
    if (notebook >= 7 && notebook <= kNotebookCount) return "Book #" + std::to_string(notebook);
    return {};
}

std::string NotebookCaption(Storage& storage, int notebook) {
    // A caption stored as blanks only is trimmed to empty and so counts as none.
    std::string stored(TrimBlanks(ReadNoteField(storage, notebook, kCaptionKey)));
    return stored.empty() ? DefaultCaption(notebook) : stored;
}

bool WriteCaption(Storage& storage, int notebook, std::string_view caption) {
    return WriteNoteField(storage, notebook, kCaptionKey, caption);
}

std::string LetterAt(int position) {
    if (position < 0 || position >= kLetterCount) return {};
    // Position 2 gives "C"; -1 or 26 give "".
    return std::string(1, static_cast<char>('A' + position));
}

int LetterPosition(std::string_view letter) {
    letter = TrimBlanks(letter);
    if (letter.size() != 1) return -1;
    char c = letter[0];
    // Lower case is folded, so "c" gives 2 like "C"; "1", "AB" or an empty text give -1.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return -1;
    return c - 'A';
}

std::optional<int> ReadLetterPosition(Storage& storage, int notebook) {
    const std::string stored = ReadNoteField(storage, notebook, kLetterPositionKey);
    const std::string copy(TrimBlanks(stored));
    int value = 0;
    // from_chars takes an optional minus sign and stops at the first non-digit: "12" gives 12,
    // "-3" gives -3, and "12x" stops before the x, so the end check below refuses it.
    auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    if (copy.empty() || ec != std::errc() || end != copy.data() + copy.size()) return std::nullopt;
    return value;
}

bool WriteLetterPosition(Storage& storage, int notebook, int position) {
    return WriteNoteField(storage, notebook, kLetterPositionKey, std::to_string(position));
}

std::string ReadNotePage(Storage& storage, std::string_view dataKey, int notebook, std::string_view letter) {
    if (LetterPosition(letter) < 0) return {};
    return DecryptStored(ReadNoteField(storage, notebook, letter), dataKey);
}

NoteLeaveAction DecideNoteLeave(std::string_view boxText, bool edited) {
    if (!TrimBlanks(boxText).empty()) return NoteLeaveAction::StoreText;
    return edited ? NoteLeaveAction::StoreEmpty : NoteLeaveAction::Nothing;
}

NoteLeaveResult LeaveNotePage(Storage& storage, std::string_view dataKey, int notebook, std::string_view letter,
                              std::string_view boxText, bool edited) {
    NoteLeaveResult result;
    // An invalid letter writes nothing and reports Nothing with ok still true.
    if (LetterPosition(letter) < 0) return result;
    result.action = DecideNoteLeave(boxText, edited);
    switch (result.action) {
        case NoteLeaveAction::Nothing:
            break;
        case NoteLeaveAction::StoreText:
            // The decision looked only at the trimmed text, but the whole box text is scrambled,
            // blanks included.
            result.ok = WriteNoteField(storage, notebook, letter, EncryptForStorage(boxText, dataKey));
            break;
        case NoteLeaveAction::StoreEmpty:
            result.ok = WriteNoteField(storage, notebook, letter, {});
            break;
    }
    return result;
}

}  // namespace velmora
