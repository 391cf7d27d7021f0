// The desktop program on the large data folder: one month switch (marks, forecast,
// status texts and painting into the offscreen picture) and the start-up until the
// first painted window, with one sequential read of the mark file as the yardstick.
// The month switch and the start-up run on the folder as it is (vault:0) and on a copy
// made a vault (vault:1), whose start-up includes the password and opening the vault.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"
#include "core/keys/KeyStore.h"
#include "core/vault/PasswordChange.h"
#include "core/vault/Vault.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/shell/MainWindow.h"
#include "gui/ui/Modal.h"
#include "support/MonthSwitchData.h"
#include "support/SequentialRead.h"

namespace {

using namespace velmora;

const bench::GeneratedData& Data() { return bench::LargeData(); }

constexpr const char* kPassword = "bench-password";

// A copy of the large folder under a password, made a vault with the limits a user's
// vault gets; empty when that fails.
const std::filesystem::path& VaultCopy() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        const fs::path d = fs::temp_directory_path() / "velmora-bench-gui-vault";
        fs::remove_all(d);
        fs::copy(Data().dir, d, fs::copy_options::recursive);
        Storage s(d);
        KeySetup(s, "");
        // The vault takes a new password of its own.
        ChangePassword(s, "", "bench-plain");
        if (!TurnVaultOn(s, "bench-plain", kPassword).error.empty()) return fs::path();
        return d;
    }();
    return dir;
}

// The start-up's password window, answered as a user would.
int AnswerPassword(QDialog& d) {
    if (!qobject_cast<gui::PasswordPrompt*>(&d)) return 0;
    auto* text = d.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    auto* ok = d.findChild<QPushButton*>(QStringLiteral("cmdOk"));
    if (!text || !ok) return 0;
    text->setText(QString::fromLatin1(kPassword));
    ok->click();
    return d.result();
}

gui::StartOptions Options(bool vault = false) {
    gui::StartOptions o;
    o.dataDir = vault ? VaultCopy() : Data().dir;
    o.useTray = false;
    o.clock = [] { return DateTime{{2025, 6, 15}, 12, 0, 0}; };
    return o;
}

void BM_SequentialReadDiaryr(benchmark::State& state) { bench::ReadFileSequentially(state, Data().dir / "diaryr.db"); }
BENCHMARK(BM_SequentialReadDiaryr)->Unit(benchmark::kMicrosecond);

// Every iteration shows another month of the year yearOf(i) gives, so its marks are read
// from the file again.
template <class YearOf>
void SwitchMonths(benchmark::State& state, const gui::StartOptions& options, YearOf yearOf) {
    gui::MainWindow window(options);
    if (!window.load()) {
        state.SkipWithError("start-up failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const int month = (i % 12) + 1;
        const int year = yearOf(i);
        ++i;
        window.PaintMonth(month, year);
        benchmark::DoNotOptimize(window.calendar()->view()->picture().constBits());
    }
}

void BM_MonthSwitch(benchmark::State& state) {
    SwitchMonths(state, Options(state.range(0) != 0), [](int i) { return 2000 + (i % 20); });
}
BENCHMARK(BM_MonthSwitch)->ArgName("vault")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The data half of a month switch, without painting: the mark file scan, the
// forecast and the status texts (what the 3x-sequential-read goal is about).
void BM_MonthSwitchData(benchmark::State& state) {
    Storage storage(Data().dir);
    bench::RunMonthSwitchData(state, storage);
}
BENCHMARK(BM_MonthSwitchData)->Unit(benchmark::kMicrosecond);

// The month switch on folders of 1, 30 and 100 years: it reads only the records it
// needs, so it must not grow with the diary. The reference: one month's day records read
// in one go.
void BM_SequentialReadOfAMonth(benchmark::State& state) { bench::ReadMonthOfDayRecords(state, Data().dir); }
BENCHMARK(BM_SequentialReadOfAMonth)->Unit(benchmark::kMicrosecond);

void BM_MonthSwitchByYears(benchmark::State& state) {
    gui::StartOptions options = Options();
    options.dataDir = bench::DataOfYears(static_cast<int>(state.range(0))).dir;
    SwitchMonths(state, options, [](int) { return 1996; });
}
BENCHMARK(BM_MonthSwitchByYears)->ArgName("years")->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// Painting alone: the same month again (marks already loaded).
void BM_RepaintSameMonth(benchmark::State& state) {
    gui::MainWindow window(Options());
    if (!window.load()) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) {
        window.PaintMonth(6, 2025);
        benchmark::DoNotOptimize(window.calendar()->view()->picture().constBits());
    }
}
BENCHMARK(BM_RepaintSameMonth)->Unit(benchmark::kMicrosecond);

// From nothing to the first painted window: construction, start-up, show, paint.
void BM_StartUpToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<gui::MainWindow>(Options(state.range(0) != 0));
        if (!window->load()) {
            state.SkipWithError("start-up failed");
            return;
        }
        window->show();
        const QImage shot = window->grab().toImage();
        benchmark::DoNotOptimize(shot.constBits());
        window.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->ArgName("vault")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Data();
    VaultCopy();
    gui::SetModalRunner(AnswerPassword);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
