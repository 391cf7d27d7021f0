#pragma once
// Work the first window would wait for on its own thread, done on another core while that
// thread builds the application and the window. Nothing here changes what is shown: it
// fills caches of libraries that are safe to fill from any thread.
#include <thread>

namespace velmora::app {

class StartWarmup {
public:
    StartWarmup() = default;
    StartWarmup(const StartWarmup&) = delete;
    StartWarmup& operator=(const StartWarmup&) = delete;
    ~StartWarmup();

    // Before the application object: the font configuration, parsed once per process
    // (about 5 ms), which the first text of the window would parse otherwise.
    void beforeApplication();
    // Once the application object exists: the image plugins. The first picture read asks
    // every installed plugin whether it reads the format, loading each with its libraries.
    void afterApplication();

private:
    std::thread fonts_;
    std::thread images_;
};

}  // namespace velmora::app
