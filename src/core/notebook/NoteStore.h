#pragma once
// Notebooks in notem.db: twenty notebooks, a caption and one page per letter each.
// Pages are stored scrambled, captions and the remembered letter in plain text.
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/Storage.h"

namespace velmora {

inline constexpr int kNotebookCount = 20;
inline constexpr int kLetterCount = 26;
inline constexpr int kNoteKeyWidth = 10;
inline constexpr std::string_view kCaptionKey = "Capt";
inline constexpr std::string_view kLetterPositionKey = "LPos";

// The stored text of (notebook, key), trailing blanks removed; empty when there is none,
// the key is longer than the key field, or the file cannot be opened.
std::string ReadNoteField(Storage& storage, int notebook, std::string_view key);
// Replaces the stored text (an empty text leaves blank records behind), then closes all
// record files so the write reaches the disk. False when nothing could be written.
bool WriteNoteField(Storage& storage, int notebook, std::string_view key, std::string_view text);

// "Phone", "Addresses", ... "Book #7" .. "Book #20"; empty outside 1..20.
std::string DefaultCaption(int notebook);
// The stored caption trimmed, or the default caption when none is stored.
std::string NotebookCaption(Storage& storage, int notebook);
// Stores the caption as typed (plain); an empty caption brings the default back.
bool WriteCaption(Storage& storage, int notebook, std::string_view caption);

// Letter position 0..25 <-> "A".."Z". LetterAt gives "" outside the range;
// LetterPosition accepts either case and gives -1 for anything else.
std::string LetterAt(int position);
int LetterPosition(std::string_view letter);

// The letter position remembered for the notebook; nullopt when none is stored or it
// is not a number. A number outside 0..25 is returned as stored (the list ignores it).
std::optional<int> ReadLetterPosition(Storage& storage, int notebook);
bool WriteLetterPosition(Storage& storage, int notebook, int position);

// The page text of (notebook, letter), decrypted with the data key.
std::string ReadNotePage(Storage& storage, std::string_view dataKey, int notebook, std::string_view letter);

// What leaving the page box writes. A page with text is stored; a page the user emptied
// is stored empty so that a deletion stays a deletion; an untouched empty box (for example
// one that was never loaded) writes nothing.
enum class NoteLeaveAction { Nothing, StoreText, StoreEmpty };
NoteLeaveAction DecideNoteLeave(std::string_view boxText, bool edited);

struct NoteLeaveResult {
    NoteLeaveAction action = NoteLeaveAction::Nothing;
    bool ok = true;  // false: the write failed and the page was not stored
};
// The page-leave handler's work: decides, scrambles the whole text and writes it.
NoteLeaveResult LeaveNotePage(Storage& storage, std::string_view dataKey, int notebook, std::string_view letter,
                              std::string_view boxText, bool edited);

}  // namespace velmora
