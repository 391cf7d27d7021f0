/*
 * Reads and edits INI text line by line, keeping every line it does not touch. Each text function
 * splits the text with Lines, recognises headers with SectionOf and key lines with KeyOf, and
 * compares names with SameNoCase. The edited text is joined back with CRLF line ends. The file
 * functions wrap these: they read the whole file, transform the text, and replace the file
 * atomically only when the bytes changed.
 */
#include "core/settings/IniFile.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "core/storage/AtomicFile.h"

namespace velmora {
namespace {

// Trims only spaces, tabs and CR: "  a b \t" gives "a b", and an all-blank string gives "".
std::string Trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

bool SameNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so std::equal never reads past the end of b. The cast to
    // unsigned char keeps tolower defined for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Splits on LF and drops one trailing CR, so CRLF and LF files read alike. A last line
        // without LF is still kept, and an empty text gives no lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name when line is a header.
bool SectionOf(const std::string& line, std::string& name) {
    // Text after the closing bracket is ignored, so "[Main] ; x" is section "Main" and "[]" gives
    // an empty name. "[Main" with no ']' is not a header.
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(std::string_view(t).substr(1, close - 1));
    return true;
}

// The first '=' splits key from value, so "a=b=c" gives key "a" and value "b=c". A line starting
// with ';' is a comment even when it holds '='. A line with no '=' is neither a key nor a comment,
// and the editors keep it as it is.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') return false;
    key = Trim(std::string_view(line).substr(0, eq));
    value = Trim(std::string_view(line).substr(eq + 1));
    return true;
}

}  // namespace

// The first matching key under any header of the section wins. A value wrapped in quotes loses
// them before the cut to 199 characters. "key=" returns "", not def.
std::string IniValueOf(const std::string& text, std::string_view section, std::string_view key, std::string_view def) {
    bool inSection = false;
    for (const std::string& line : Lines(text)) {
        std::string name, k, v;
        if (SectionOf(line, name)) {
            inSection = SameNoCase(name, section);
        } else if (inSection && KeyOf(line, k, v) && SameNoCase(k, key)) {
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return v.substr(0, 199);
        }
    }
    return std::string(def);
}

// Only the first matching key line is replaced; later duplicates stay. sectionEnd follows the last
// non-blank line of the latest header of the section. For example, in "[Main]", "A=1", "", "[B]",
// a new key lands at index 2, before the blank line.
std::string IniWithValue(const std::string& text, std::string_view section, std::string_view key,
                         std::string_view value) {
    std::vector<std::string> lines = Lines(text);
    const std::string entry = std::string(key) + "=" + std::string(value);
    bool inSection = false, written = false;
    int sectionEnd = -1;  // index after the last line of the wanted section
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        std::string name, k, v;
        if (SectionOf(lines[i], name)) {
            inSection = SameNoCase(name, section);
            if (inSection) sectionEnd = static_cast<int>(i) + 1;
        } else if (inSection) {
            if (KeyOf(lines[i], k, v) && SameNoCase(k, key)) {
                lines[i] = entry;
                written = true;
            } else if (!Trim(lines[i]).empty()) {
                sectionEnd = static_cast<int>(i) + 1;
            }
        }
    }
    if (!written) {
        if (sectionEnd < 0) {
            // A missing section is appended after one blank line, unless the text is empty or
            // already ends blank.
            if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + sectionEnd, entry);
        }
    }
    std::string out;
    // Every line, the last included, ends in CRLF.
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Drops every matching key line under each header of the section, not only the first.
std::string IniWithoutKey(const std::string& text, std::string_view section, std::string_view key) {
    std::string out;
    bool inSection = false;
    for (const std::string& line : Lines(text)) {
        std::string name, k, v;
        if (SectionOf(line, name))
            inSection = SameNoCase(name, section);
        else if (inSection && KeyOf(line, k, v) && SameNoCase(k, key))
            continue;
        out += line + "\r\n";
    }
    return out;
}

std::string ReadIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view def) {
    std::string text;
    // A missing or unreadable file gives def, the same as a missing key.
    if (!ReadWholeFile(file, text)) return std::string(def);
    return IniValueOf(text, section, key, def);
}

bool WriteIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value) {
    std::string text;
    // A failed read leaves text empty, so the result is a new file holding just that section and
    // key.
    ReadWholeFile(file, text);
    const std::string out = IniWithValue(text, section, key, value);
    // Nothing changed: nothing to write (a read-only folder keeps its settings quietly).
    if (out == text) return true;
    // Only success or failure is passed on; the reason returned by the write is dropped.
    return WriteFileAtomically(file, out).empty();
}

// Collects every key line under each header of the section, duplicates included, in file order,
// with the same quote stripping and 199-character cut as IniValueOf.
std::vector<std::pair<std::string, std::string>> IniSectionOf(const std::string& text, std::string_view section) {
    std::vector<std::pair<std::string, std::string>> entries;
    bool inSection = false;
    for (const std::string& line : Lines(text)) {
        std::string name, k, v;
        if (SectionOf(line, name)) {
            inSection = SameNoCase(name, section);
        } else if (inSection && KeyOf(line, k, v)) {
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            entries.emplace_back(k, v.substr(0, 199));
        }
    }
    return entries;
}

// The entries are written once, in place of the first header of the section. Later headers of it
// are dropped, and the keys under any of them are removed, while their comments and blank lines
// stay. An empty entries list still writes the header.
std::string IniWithSection(const std::string& text, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::string> out;
    bool inSection = false, written = false;
    auto writeEntries = [&] {
        out.push_back("[" + std::string(section) + "]");
        for (const auto& [k, v] : entries) out.push_back(k + "=" + v);
        written = true;
    };
    for (const std::string& line : Lines(text)) {
        std::string name, k, v;
        if (SectionOf(line, name)) {
            inSection = SameNoCase(name, section);
            // A second header of the same section is folded into the first.
            if (inSection) {
                if (!written) writeEntries();
                continue;
            }
        } else if (inSection) {
            // Comments and blank lines of the section stay; its keys are replaced.
            if (KeyOf(line, k, v)) continue;
        }
        out.push_back(line);
    }
    if (!written) {
        if (!out.empty() && !Trim(out.back()).empty()) out.emplace_back();
        writeEntries();
    }
    std::string bytes;
    for (const auto& l : out) bytes += l + "\r\n";
    return bytes;
}

// Drops each header of that name and every line up to the next header, comments and blanks
// included. Lines before the first header are kept.
std::string IniWithoutSection(const std::string& text, std::string_view section) {
    std::string bytes;
    bool inSection = false;
    for (const std::string& line : Lines(text)) {
        std::string name;
        if (SectionOf(line, name)) inSection = SameNoCase(name, section);
        if (!inSection) bytes += line + "\r\n";
    }
    return bytes;
}

std::vector<std::pair<std::string, std::string>> ReadIniSection(const std::filesystem::path& file,
                                                                std::string_view section) {
    std::string text;
    if (!ReadWholeFile(file, text)) return {};
    return IniSectionOf(text, section);
}

bool WriteIniSection(const std::filesystem::path& file, std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    ReadWholeFile(file, text);
    const std::string bytes = IniWithSection(text, section, entries);
    // The same check as in WriteIni: unchanged bytes mean no write and a true result.
    if (bytes == text) return true;
    return WriteFileAtomically(file, bytes).empty();
}

// Accepts True or False in any case, else a number that fills the whole trimmed text: "0" gives
// false, "2.5" gives true, "1x" gives def. stod throws on text without digits or out of range, and
// both cases fall to def.
bool IniBool(std::string_view text, bool def) {
    std::string t = Trim(text);
    if (SameNoCase(t, "True")) return true;
    if (SameNoCase(t, "False")) return false;
    try {
        std::size_t used = 0;
        double v = std::stod(t, &used);
        if (used == t.size()) return v != 0;
    } catch (...) {}
    return def;
}

}  // namespace velmora
