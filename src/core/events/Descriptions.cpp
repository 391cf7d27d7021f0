/*
 * Keeps the list of suggested event descriptions in a text file and completes a description as
 * keys are typed. Loading falls back to the defaults only when the file is known to be absent.
 * Saving trims the entries, drops blank ones and goes through WriteFileAtomically. Completion
 * matches the typed beginning against the list, folding case with UpperCp1252.
 */
#include "core/events/Descriptions.h"

#include <algorithm>
#include <system_error>

#include "core/events/EventRecord.h"
#include "core/storage/AtomicFile.h"

namespace velmora {

std::vector<std::string> DefaultEventDescriptions() {
    return {"Anniversary", "Birthday", "Dinner", "Doctor",   "Holiday",
            "Meeting",     "School",   "Supper", "Vacation", "Visit"};
}

bool LoadEventDescriptions(const std::filesystem::path& file, std::vector<std::string>& list, std::string* error) {
    list.clear();
    std::error_code ec;
    // A failed existence check counts as an error, not as absence, so the defaults are not offered
    // then.
    if (!std::filesystem::exists(file, ec) && !ec) {
        list = DefaultEventDescriptions();
        return true;
    }
    std::string bytes, why;
    if (ec || !std::filesystem::is_regular_file(file, ec) || !ReadDataFile(file, bytes, why)) {
        if (error) *error = why.empty() ? "cannot read " + file.string() : why;
        return false;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        // Blank lines become empty entries; a break at the very end adds none, and an empty file
        // loads as an empty list.
        list.emplace_back(TrimView(std::string_view(bytes).substr(pos, end - pos)));
        if (end == bytes.size()) break;
        pos = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    return true;
}

std::string SaveEventDescriptions(const std::filesystem::path& file, const std::vector<std::string>& list) {
    // A list of only blank entries still rewrites the file, leaving it empty.
    if (list.empty()) return {};
    std::string bytes;
    for (const std::string& entry : list) {
        std::string_view t = TrimView(entry);
        if (t.empty()) continue;
        bytes.append(t);
        bytes.append("\r\n");
    }
    return WriteFileAtomically(file, bytes);
}

char UpperCp1252(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    switch (u) {
        case 0x9A:
            return static_cast<char>(0x8A);  // s caron
        case 0x9C:
            return static_cast<char>(0x8C);  // oe
        case 0x9E:
            return static_cast<char>(0x8E);  // z caron
        case 0xFF:
            return static_cast<char>(0x9F);  // y diaeresis
        default:
            return c;
    }
}

namespace {

bool StartsWithNoCase(std::string_view entry, std::string_view typed) {
    if (entry.size() < typed.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (UpperCp1252(entry[i]) != UpperCp1252(typed[i])) return false;
    return true;
}

}  // namespace

AutoCompleteResult AutoCompleteDescription(const std::vector<std::string>& list, std::string_view text, int cursor,
                                           int key) {
    AutoCompleteResult r;
    const int s = std::clamp(cursor, 0, static_cast<int>(text.size()));
    // Enter and Escape return an unchanged result, so the box handles them.
    if (key == 13 || key == 27) return r;
    // Other control keys (copy, paste, ...) are the box's business, not typed text.
    if (key != 8 && key >= 0 && key < 32) return r;

    std::string typed;
    if (key == 8) {
        // Here the box gets empty text and no selection, then handles the Backspace itself.
        if (text.size() <= 1 || s == 1) {
            r.changed = true;  // the key still passes, on an empty box
            return r;
        }
        // At the very start there is nothing to delete.
        if (s == 0) return r;
        // Backspace drops the character before the cursor and everything after it. Example with
        // the default list: "Birthday" with the cursor at 4 yields "Bir", which completes back to
        // "Birthday".
        typed = std::string(text.substr(0, s - 1));
    } else {
        typed = std::string(text.substr(0, s));
        typed.push_back(static_cast<char>(key));
    }

    r.changed = true;
    r.swallowKey = true;
    r.selStart = static_cast<int>(typed.size());
    // The first entry in list order wins, in its own letter case. Example with the default list:
    // typed "d" gives "Dinner" (before "Doctor"), cursor 1, and 5 characters selected.
    for (const std::string& entry : list) {
        if (StartsWithNoCase(entry, typed)) {
            r.text = entry;
            r.selLength = static_cast<int>(entry.size() - typed.size());
            return r;
        }
    }
    r.text = std::move(typed);
    return r;
}

}  // namespace velmora
