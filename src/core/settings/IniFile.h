#pragma once
// INI settings: sections and keys compared without case, other lines kept, the
// file replaced whole so that a crash never leaves half a file.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// The value (at most 199 characters) or def when the file, section or key is missing.
std::string ReadIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view def);
// False when the file could not be written.
bool WriteIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value);

// The keys and values of one section in file order; empty when the file or section is missing.
std::vector<std::pair<std::string, std::string>> ReadIniSection(const std::filesystem::path& file,
                                                                std::string_view section);
// Replaces every key of one section with entries, in one write of the file; the other
// sections and lines stay as they are. False when the file could not be written.
bool WriteIniSection(const std::filesystem::path& file, std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& entries);

// The same on the text of an INI file: one value, the text with one key set, the text
// without one key.
std::string IniValueOf(const std::string& text, std::string_view section, std::string_view key, std::string_view def);
std::string IniWithValue(const std::string& text, std::string_view section, std::string_view key,
                         std::string_view value);
std::string IniWithoutKey(const std::string& text, std::string_view section, std::string_view key);
// The keys and values of one section, and the text
// with that section's keys replaced by entries (the section added at the end when missing),
// or with the section, its header and every line up to the next header left out.
std::vector<std::pair<std::string, std::string>> IniSectionOf(const std::string& text, std::string_view section);
std::string IniWithSection(const std::string& text, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& entries);
std::string IniWithoutSection(const std::string& text, std::string_view section);

// Reads "True"/"False" or a number (non-zero true); def for anything else.
bool IniBool(std::string_view text, bool def);

}  // namespace velmora
