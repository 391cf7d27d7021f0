#pragma once
// The printed summary for a doctor: two A4 pages with the averages, the spread, the
// cycle table and the chart, then the marked month grids of the last months. One
// drawing serves the program's "Report…" and velmora-cli's report.
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "core/calendar/CycleInsight.h"
#include "core/calendar/MonthSummary.h"
#include "core/signs/CycleSigns.h"
#include "core/signs/SymptomPhases.h"

class QPagedPaintDevice;

namespace velmora::report {

struct ReportInput {
    CycleInsight insight;
    std::vector<MonthSummary> months;  // oldest first
    // The counted cycles that hold body signs (a page of its own when there are any).
    std::vector<SignCycle> signCycles;
    SymptomNames symptomNames;
    std::vector<CycleSigns> temperature;  // cycles with temperatures, oldest first; a page when any
};

// Paints the report onto device (a PDF writer or a printer); returns the pages
// painted, 0 when the device cannot be painted on.
int PaintDoctorReport(QPagedPaintDevice& device, const ReportInput& input);

struct ReportResult {
    std::string error;  // empty on success
    int pages = 0;
};
// Writes the report as a PDF, replacing file atomically.
ReportResult WriteDoctorReport(const std::filesystem::path& file, const ReportInput& input);

}  // namespace velmora::report
