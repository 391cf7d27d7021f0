#pragma once
// Writes the version-1 files diary.dat and events.dat as years of use would have left
// them: scrambled texts with line breaks, days that repeat, events that repeat.
#include <filesystem>

namespace velmora::bench {

// lines lines in each file; the same seed gives the same bytes.
void WriteOldFiles(const std::filesystem::path& dir, int lines, unsigned seed = 1);

}  // namespace velmora::bench
