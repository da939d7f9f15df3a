#include "app/font_config_preload.h"

#include <fontconfig/fontconfig.h>

namespace led {

namespace {

// Safe on any thread: the process's configuration is published atomically, and a caller
// that finds it loaded returns at once.
void LoadSystemFontConfig()
{
    FcInit();
}

void* RunLoader(void* start)
{
    const auto& s = *static_cast<const FontConfigPreload::Start*>(start);
    pthread_setaffinity_np(pthread_self(), sizeof s.allowed, &s.allowed);
    s.load();
    return nullptr;
}

}  // namespace

FontConfigPreload::FontConfigPreload(void (*load)())
{
    start_.load = load != nullptr ? load : LoadSystemFontConfig;
    // A new thread is often queued on its creator's core and waits there until the creator
    // blocks; started on another allowed core, it runs beside the application's creation
    // from the start.
    if (sched_getaffinity(0, sizeof start_.allowed, &start_.allowed) != 0) return;
    cpu_set_t others = start_.allowed;
    const int current = sched_getcpu();
    if (current >= 0) CPU_CLR(current, &others);
    if (CPU_COUNT(&others) == 0) return;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    pthread_attr_setaffinity_np(&attributes, sizeof others, &others);
    started_ = pthread_create(&loader_, &attributes, RunLoader, &start_) == 0;
    pthread_attr_destroy(&attributes);
}

FontConfigPreload::~FontConfigPreload()
{
    wait();
}

void FontConfigPreload::wait()
{
    if (!started_) return;
    pthread_join(loader_, nullptr);
    started_ = false;
}

}  // namespace led
