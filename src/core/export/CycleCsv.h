#pragma once
// CSV export (RFC 4180, UTF-8, CRLF) of the marked days with their body signs and the
// counted cycles: two
// tables, each under its own header row, with an empty line between them.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/calendar/CycleHistory.h"
#include "core/signs/BodySigns.h"
#include "core/signs/SymptomNames.h"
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

// The first table has one row per day with a mark or a body sign; a list of signs (places
// of pain, moods, own symptoms) is one field, its items separated by ";".
std::string CycleCsv(const std::vector<MarkedDay>& days, const std::vector<CountedCycle>& cycles,
                     const std::map<DayNumber, DaySigns>& signs = {}, const SymptomNames& names = {});

// Reads the days and replaces file atomically; empty on success, else the reason.
std::string ExportCsv(Storage& storage, const std::vector<CountedCycle>& cycles, const std::filesystem::path& file);

}  // namespace velmora
