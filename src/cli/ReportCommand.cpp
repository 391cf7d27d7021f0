// The PDF report for a doctor. It is drawn by the same code as the program's "Report…",
// which needs Qt Gui (fonts, the PDF writer) but no display: the command starts Qt on
// the offscreen platform, and only this command starts Qt at all.
#include <QGuiApplication>
#include <cstdio>

#include "InsightCli.h"
#include "core/calendar/MonthSummary.h"
#include "core/signs/CycleReadings.h"
#include "core/signs/SignsReading.h"
#include "report/DoctorReport.h"

namespace velmora::cli {

void RegisterReportCommand(CLI::App& app, CliContext& ctx, int argc, char** argv) {
    auto* cmd = app.add_subcommand("report", "write a PDF summary of the cycles for a doctor");
    auto file = std::make_shared<std::string>();
    auto months = std::make_shared<int>(6);
    cmd->add_option("file", *file, "the PDF file to write")->required();
    cmd->add_option("--months", *months, "month grids to include (1 to 12, default 6)")->check(CLI::Range(1, 12));
    cmd->callback([&ctx, file, months, argc, argv] {
        report::ReportInput input;
        input.insight = LoadInsight(ctx, 0);
        Storage& s = ctx.storage();
        std::string error;
        SignsForecast signs;
        if (!ApplySignsForecast(s, input.insight, signs, &error) ||
            !LoadTemperatureCycles(s, input.insight, input.temperature, &error))
            throw CliError(error);
        // The month grids forecast from a confirmed temperature shift, as the program's grid does.
        MonthForecastAdjust adjust;
        if (signs.learned)
            adjust = [&](MonthMarks& marks, const CycleStats& stats, int month, int year) {
                ApplyLearnedForecast(marks, *signs.learned, stats, month, year, input.insight.today);
            };
        if (!LoadMonthSummaries(s, input.insight, *months, input.months, adjust)) throw ReadError(s, "diaryr.db");
        std::string why;
        if (!LoadSignCycles(s, input.insight.history.cycles, input.signCycles, input.symptomNames, &why))
            throw CliError("cannot read " + why);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Standard error is for velmora-cli's own message: Qt's notes about the
        // environment (no runtime folder, no session) are not failures of the report.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
        });
        static int qtArgc = 1;
        (void)argc;
        QGuiApplication qt(qtArgc, argv);
        const report::ReportResult r = report::WriteDoctorReport(*file, input);
        if (!r.error.empty()) throw CliError(r.error);
        PrintJson({{"ok", true}, {"pages", r.pages}});
    });
}

}  // namespace velmora::cli
