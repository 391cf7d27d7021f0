#pragma once
// Start-up timing: with VELMORA_EXIT_AT_FIRST_WINDOW set in the environment, the first
// paint of the watched window prints how long the process took to get there and ends it.
// The start-up benchmark runs the program (and a bare Qt window) this way.
#include <QObject>

class QWidget;

namespace velmora::app {

class FirstWindowProbe : public QObject {
    Q_OBJECT
public:
    // Watches the window when the variable is set; does nothing otherwise.
    static void watch(QWidget& window);

    // Milliseconds since this process started, from its start time in /proc/self/stat
    // (whole clock ticks, so about 10 ms fine).
    static double millisecondsSinceProcessStart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool done_ = false;
};

}  // namespace velmora::app
