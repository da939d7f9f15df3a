#pragma once

#include <pthread.h>
#include <sched.h>

namespace led {

// Loads the system's font configuration and its font list (fontconfig's FcInit) on another
// processor core, so that it overlaps with what needs no fonts: the application object's
// creation, which opens the display and loads the platform plugin. Qt's font database
// finds it loaded then; it would otherwise load it itself, at the first font that the window
// looks up. wait() returns once it is loaded; call it before anything uses a font, since a
// lookup that comes earlier loads the configuration a second time in parallel. Destroying
// the object waits as well. With one core (or no thread to be had) nothing is started, and
// Qt loads the configuration as it always does.
class FontConfigPreload {
public:
    // `load` runs on the loading thread; the default loads the font configuration.
    explicit FontConfigPreload(void (*load)() = nullptr);
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    void wait();
    // Whether a loading thread was started and has not been waited for.
    bool started() const { return started_; }

    // What the loading thread starts with: the work and the cores it returns to once it runs.
    struct Start {
        void (*load)();
        cpu_set_t allowed;
    };

private:
    Start start_{};
    pthread_t loader_{};
    bool started_ = false;
};

}  // namespace led
