#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QElapsedTimer>
#include <QObject>
#include <QRgb>
#include <QTimer>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_description.h"
#include "panel/lamp_grid.h"
#include "panel/running_light_tape.h"

namespace led {

// The running light's own timer. While running, it emits stepDue once for every tick that
// finds a new step due by the clock: a late tick jumps ahead to the step due then instead of
// slowing the text down. The step counts from 0, the transfer's picture, at start(). It holds
// the pattern of the last transfer by reference (the caller's pattern must outlive it or be
// forgotten first) and runs only when it has one.
class RunningLight : public QObject {
    Q_OBJECT
public:
    // A monotonic clock in nanoseconds; by default a QElapsedTimer started with this object.
    using Clock = std::function<std::int64_t()>;

    explicit RunningLight(QObject* parent = nullptr);

    // The pattern the running light shows, or nullptr once forgotten or before a transfer.
    const RowPatterns* pattern() const { return pattern_; }
    // Sets the pattern to show, kept by reference until it is forgotten or replaced.
    // Requires: a pattern, or nullptr only while stopped (checked with Q_ASSERT).
    void setPattern(const RowPatterns* pattern)
    {
        Q_ASSERT(pattern != nullptr || !running_);
        pattern_ = pattern;
    }

    // Stops the running light and drops its pattern: a start without a new pattern does nothing.
    void forgetPattern();

    bool running() const { return running_; }

    // The step last emitted; 0 right after start().
    std::uint64_t step() const { return step_; }

    int clockTime() const { return schedule_.clockTime(); }

    // Starts at step 0 with the given clock time in milliseconds; step 1 is due one clock time
    // later. Does nothing without a pattern or while already running.
    void start(int clockTimeMs);

    // Stops it; the lamps keep the last step.
    void stop();

    // A new clock time in milliseconds, counted from the current step (see
    // RunningLightSchedule::setClockTime); kept for the next start while stopped.
    void setClockTime(int clockTimeMs);

    // The timer's tick: emits stepDue when the clock says a new step is due, then waits for
    // the next one. Harmless at any time.
    void tick();

    // Replaces the clock, e.g. by a manual one in tests.
    void setClock(Clock clock);

    // The time on the running light's clock, in nanoseconds.
    std::int64_t now() const { return clock_(); }

    // Shows step `step` of the pattern on the grid: paints its frame in ledColor and has the
    // grid's description say the characters in view (of description.cells()), rate-limited as
    // LampGridDescription does. Does nothing without a pattern. Copies no pattern; only a
    // change of the description allocates.
    void show(std::uint64_t step, QRgb ledColor, LampGridWidget& grid, LampGridDescription& description);

signals:
    void stepDue(quint64 step);

private:
    void scheduleNext(std::int64_t now);

    QTimer timer_;
    QElapsedTimer elapsed_;
    Clock clock_;
    RunningLightSchedule schedule_;
    const RowPatterns* pattern_ = nullptr;
    LampColors frame_;
    std::string shown_;  // the characters in view at the step shown last
    std::uint64_t step_ = 0;
    bool running_ = false;
};

}  // namespace led
