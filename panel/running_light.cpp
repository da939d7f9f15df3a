#include "panel/running_light.h"

#include <algorithm>
#include <string>

namespace led {

RunningLight::RunningLight(QObject* parent) : QObject(parent)
{
    elapsed_.start();
    setClock(nullptr);
    timer_.setTimerType(Qt::PreciseTimer);
    // Single shot, because scheduleNext works out each wait afresh from the schedule.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RunningLight::tick);
}

void RunningLight::setClock(Clock clock)
{
    if (clock)
        clock_ = std::move(clock);
    else
        clock_ = [this] { return static_cast<std::int64_t>(elapsed_.nsecsElapsed()); };
}

void RunningLight::forgetPattern()
{
    // Stops first, as a running light must have a pattern: tick asserts it.
    stop();
    pattern_ = nullptr;
}

void RunningLight::start(int clockTimeMs)
{
    if (running_ || pattern_ == nullptr) return;
    const std::int64_t now = clock_();
    schedule_.start(now, clockTimeMs);
    // Step 0 is not emitted; the first stepDue carries 1 or, after a late tick, more.
    step_ = 0;
    running_ = true;
    scheduleNext(now);
}

void RunningLight::stop()
{
    running_ = false;
    timer_.stop();
}

void RunningLight::setClockTime(int clockTimeMs)
{
    if (std::max(1, clockTimeMs) == schedule_.clockTime()) return;
    schedule_.setClockTime(clock_(), clockTimeMs);
    // Show the step due now if a tick is late, and wait one full new clock time for the next.
    if (running_) tick();
}

void RunningLight::tick()
{
    if (!running_) return;
    Q_ASSERT(pattern_ != nullptr);
    const std::uint64_t due = schedule_.stepAt(clock_());
    if (due > step_) {
        // Stored before the signal, so that a receiver calling step() gets the new value.
        step_ = due;
        emit stepDue(step_);
    }
    // A receiver may have stopped it.
    if (running_) scheduleNext(clock_());
}

void RunningLight::show(std::uint64_t step, QRgb ledColor, LampGridWidget& grid, LampGridDescription& description)
{
    if (pattern_ == nullptr) return;
    const bool lit = RunningLightFrame(*pattern_, step, ledColor, frame_);
    grid.setLampColors(frame_);
    if (lit)
        RunningLightShown(description.cells(), RunningLightPatternLength(*pattern_), step, shown_);
    else
        shown_.clear();
    description.runningLightShows(grid, shown_, lit, ledColor, clock_());
}

void RunningLight::scheduleNext(std::int64_t now)
{
    const std::int64_t wait = schedule_.dueTime(step_ + 1) - now;
    // Whole milliseconds, rounded up, so that the tick never comes before the step is due.
    const std::int64_t ms = wait <= 0 ? 0 : (wait + NsPerMs - 1) / NsPerMs;
    // The cap keeps the value within int. A longer wait only brings a tick that finds nothing due
    // and waits again.
    timer_.start(static_cast<int>(std::min<std::int64_t>(ms, 1'000'000)));
}

}  // namespace led
