/*
 * Measures start-up up to the first painted window. watch installs the filter only when
 * VELMORA_EXIT_AT_FIRST_WINDOW is non-empty. On the window's first Paint event, the filter queues
 * a zero-delay call on the application that prints the process age and a monotonic timestamp, then
 * ends the process with status 0. done_ keeps a second paint arriving before that call from
 * queuing it again.
 */
#include "app/FirstWindowProbe.h"

#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora::app {

namespace {
// One count of nanoseconds on CLOCK_MONOTONIC: 2 s and 500 ns gives 2000000500.
long long MonotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}
}  // namespace

void FirstWindowProbe::watch(QWidget& window) {
    if (qEnvironmentVariableIsEmpty("VELMORA_EXIT_AT_FIRST_WINDOW")) return;
    // The filter is parented to the window, so the window deletes it.
    window.installEventFilter(new FirstWindowProbe(&window));
}

double FirstWindowProbe::millisecondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    std::getline(in, line);
    // The command name may hold spaces: the fields are counted from its closing bracket.
    const auto close = line.rfind(')');
    // No ')' means nothing usable was read, and -1 marks the age as unknown.
    if (close == std::string::npos) return -1;
    // Skipping ") " puts the state field first, which is field 3; starttime is field 22, counted
    // in clock ticks since boot.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::stoull(field);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    // Start ticks become milliseconds by the tick rate (1234 ticks at 100 per second is 12340 ms),
    // taken from the boot clock, which also counts from boot.
    return now - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool FirstWindowProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !done_) {
        done_ = true;
        // Printed after this paint is done, when the window's first picture is complete.
        QTimer::singleShot(0, qApp, [] {
            std::printf("first-window ms-since-start %.1f monotonic-ns %lld\n", millisecondsSinceProcessStart(),
                        MonotonicNanoseconds());
            std::fflush(stdout);
            // _Exit runs no destructors and no atexit handlers, so stdout is flushed by hand
            // first.
            std::_Exit(0);
        });
    }
    // The event is never consumed, so the paint still reaches the window.
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::app
