#pragma once
// CSV export (RFC 4180, UTF-8, CRLF) of the marked days and the counted cycles: two
// tables, each under its own header row, with an empty line between them.
#include <filesystem>
#include <string>
#include <vector>

#include "core/calendar/CycleHistory.h"
#include "core/storage/Storage.h"

namespace velmora {

struct MarkedDay {
    Date date;
    int kind = 0;             // MarkKind
    std::string intercourse;  // trimmed, UTF-8
    bool operator==(const MarkedDay&) const = default;
};

// Days with a menstruation or intercourse mark, by date; a later record of the same
// day wins, as the month view reads them. False when diaryr.db cannot be read.
bool ReadMarkedDays(Storage& storage, std::vector<MarkedDay>& days);

// "first", "middle", "last", or empty.
std::string MarkWord(int kind);
// A field quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

std::string CycleCsv(const std::vector<MarkedDay>& days, const std::vector<CountedCycle>& cycles);

// Reads the days and replaces file atomically; empty on success, else the reason.
std::string ExportCsv(Storage& storage, const std::vector<CountedCycle>& cycles, const std::filesystem::path& file);

}  // namespace velmora
