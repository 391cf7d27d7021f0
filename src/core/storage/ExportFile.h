#pragma once
// Exports write plain text where the user points them, and that must never be a file of
// the data folder: not one of its data files or side files, nothing in its subfolders,
// not a link to one of them, not a name a data file would take. The file is then replaced
// through a new temporary file that follows no link.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Why target may not be written as an export beside the data folders dataDirs; empty
// when it may.
std::string ExportTargetProblem(const std::filesystem::path& target,
                                const std::vector<std::filesystem::path>& dataDirs);

// Checks target against every data folder this process has open, then replaces it
// whole. Empty on success, else the reason with the file name.
std::string WriteExportFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace velmora
