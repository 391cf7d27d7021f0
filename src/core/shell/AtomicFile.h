#pragma once
// Replaces a whole file: writes a temporary file beside it, syncs it, renames it over.
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// Empty on success, else the reason (with the file name).
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// False when the file cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);

}  // namespace velmora
