#pragma once
// Writes a data folder as 30 years of use would leave it, through the core.
#include <filesystem>

namespace velmora::bench {

struct GeneratedData {
    std::filesystem::path dir;
    int dayTexts = 0;
    int marks = 0;
};

// Fills dir (created when missing) with about 22,000 day texts of 300 to 900
// characters and 1,500 marks; reuses the folder when it was already generated.
GeneratedData GenerateLargeDataFolder(const std::filesystem::path& dir);
// The same use over years years (a diary and a plan on nearly every day, a menstruation
// a month): about 730 day texts and 60 marks a year.
GeneratedData GenerateDataFolder(const std::filesystem::path& dir, int years);

}  // namespace velmora::bench
