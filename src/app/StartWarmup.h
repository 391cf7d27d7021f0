#pragma once
// Work the first window would wait for on its own thread, done on another core while that
// thread builds the application and the window. Nothing here changes what is shown: it
// fills caches of libraries that are safe to fill from any thread.
#include <thread>

namespace velmora::app {

class StartWarmup {
public:
    enum class Part {
        // Before the application object: the font configuration, parsed once per process
        // (about 5 ms), which the first text of the window would parse otherwise.
        Fonts,
        // Once the application object exists, and gone before it: the image plugins. The
        // first picture read asks every installed plugin whether it reads the format,
        // loading each with its libraries.
        ImagePlugins,
    };
    explicit StartWarmup(Part part);
    StartWarmup(const StartWarmup&) = delete;
    StartWarmup& operator=(const StartWarmup&) = delete;
    // Waits for the work: an early end of the program does not leave it running.
    ~StartWarmup();

private:
    std::thread thread_;
};

}  // namespace velmora::app
