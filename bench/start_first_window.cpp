// From process start to the first painted window: the desktop program against a bare
// Qt 6 Widgets window and against that window showing one label, started one after the
// other in each iteration (interleaved, so a busy moment of the machine weighs on all), on
// a new user's folder and on the large one. All print the monotonic clock at their first
// paint and end (VELMORA_EXIT_AT_FIRST_WINDOW); the time counts from just before the
// process is spawned. Counters: the medians and the ratios to the bare window. Runs under
// $QT_QPA_PLATFORM (offscreen when unset; xcb under Xvfb shows the real path to a screen).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/backup/DailyBackup.h"
#include "core/storage/Folder.h"
#include "support/SequentialRead.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

long long MonotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Milliseconds from the spawn to the child's first paint; negative when it failed.
double TimeToFirstWindow(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const long long start = MonotonicNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t got; (got = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(got));
    close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto at = text.find("monotonic-ns ");
    if (at == std::string::npos) return -1;
    return static_cast<double>(std::atoll(text.c_str() + at + 13) - start) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A copy of the folder the program may write to (its key, settings, single-instance name),
// with today's backup already made, so that every start finds the same state.
fs::path PreparedFolder(const fs::path& from, const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!from.empty()) fs::copy(from, dir, fs::copy_options::recursive);
    // The first start of a folder writes its key: done here, outside the timing.
    TimeToFirstWindow({VELMORA_PROGRAM, "--data-dir", dir.string()});
    velmora::Folder folder(dir);
    velmora::BackupBefore(folder, velmora::SystemNow(), "daily");
    return dir;
}

void BM_FirstWindow(benchmark::State& state) {
    const bool large = state.range(0) != 0;
    const fs::path dir = large ? PreparedFolder(velmora::bench::LargeData().dir, "velmora-bench-start-large")
                               : PreparedFolder({}, "velmora-bench-start-empty");
    std::vector<double> program, bare, text;
    for (auto _ : state) {
        const double b = TimeToFirstWindow({VELMORA_BARE_WINDOW});
        const double t = TimeToFirstWindow({VELMORA_BARE_WINDOW, "--text"});
        const double p = TimeToFirstWindow({VELMORA_PROGRAM, "--data-dir", dir.string()});
        if (b < 0 || t < 0 || p < 0) {
            state.SkipWithError("a start did not reach its first window");
            return;
        }
        bare.push_back(b);
        text.push_back(t);
        program.push_back(p);
        state.SetIterationTime(p / 1000.0);
    }
    const double p = Median(program), b = Median(bare), t = Median(text);
    state.counters["velmora_ms"] = p;
    state.counters["bare_qt_ms"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    // The bare window showing one word: the share of the gap that is the toolkit's text path.
    state.counters["one_label_ms"] = t;
    state.counters["one_label_ratio"] = b > 0 ? t / b : 0;
}
BENCHMARK(BM_FirstWindow)
    ->ArgName("large")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("VELMORA_EXIT_AT_FIRST_WINDOW", "1", 1);
    // Without a display the windows are drawn offscreen; under X (Xvfb) they go to the screen.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
