#pragma once
// Suggested event descriptions: the file evendesc.txt and the completion while typing.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* kEventDescriptionsFile = "evendesc.txt";

// Offered when the file does not exist.
std::vector<std::string> DefaultEventDescriptions();

// Fills list from the file, one entry per line (CR LF, LF or CR), spaces at both ends
// removed; the default list when the file does not exist. False (list empty, reason in
// *error) when the file exists but cannot be read, so a later save leaves it alone.
bool LoadEventDescriptions(const std::filesystem::path& file, std::vector<std::string>& list,
                           std::string* error = nullptr);

// Replaces the file with the entries, trimmed, one per line ended by CR LF, skipping
// entries that are empty after trimming. An empty list leaves the file as it is.
// Empty on success, else the reason naming the file.
std::string SaveEventDescriptions(const std::filesystem::path& file, const std::vector<std::string>& list);

// What typing one key into the description does.
struct AutoCompleteResult {
    bool changed = false;  // text and selection below replace the box's
    std::string text;
    int selStart = 0;         // the cursor
    int selLength = 0;        // characters selected after the cursor
    bool swallowKey = false;  // the box must not handle the key itself
};

// key is the code-page byte typed (8 Backspace, 13 Enter, 27 Escape); cursor is the
// position in text before the key. Completes the typed beginning from the first entry
// of list that starts with it, ignoring letter case, selecting the rest.
AutoCompleteResult AutoCompleteDescription(const std::vector<std::string>& list, std::string_view text, int cursor,
                                           int key);

// Upper case of a Windows-1252 byte.
char UpperCp1252(char c);

}  // namespace velmora
