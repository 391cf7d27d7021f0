#pragma once
// Replaces a whole file: writes a temporary file beside it, syncs it, renames it over.
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// Empty on success, else the reason (with the file name). A file of a vault folder that
// the vault keeps (IsVaultFileName) is sealed on its way to the disk.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// False when the file cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);
// Reads a whole file of a data folder as WriteFileAtomically wrote it: opened and checked
// when the vault keeps it. False with the reason in error (naming the file).
bool ReadDataFile(const std::filesystem::path& file, std::string& out, std::string& error);
// True for the temporary file of a replacement whose process has ended (killed before its
// rename): it belongs to no change and is removed.
bool IsStrayTemporary(std::string_view name);

}  // namespace velmora
