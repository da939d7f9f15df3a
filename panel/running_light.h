#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QObject>
#include <QRgb>
#include <QTimer>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_description.h"
#include "panel/lamp_grid.h"

namespace led {

// The running light moves the row patterns of the last transfer across the lamps, from right
// to left, one lamp column per step. It runs along a tape: the pattern's columns, then dark
// columns up to 102, or one dark cell of six columns after a pattern of 97 columns or more,
// and then the tape starts again.

// The tape's length in columns for a pattern of patternLength columns: max(L + 6, 102).
constexpr std::size_t RunningLightTapeLength(std::size_t patternLength)
{
    return patternLength + 6 > 102 ? patternLength + 6 : 102;
}

// The pattern's length: that of its longest row.
std::size_t RunningLightPatternLength(const RowPatterns& rowPattern);

// Step `step` of the running light over rowPattern: lamp (r, c) shows tape column
// (step + c - 1) mod P of row r (0-based tape columns), in ledColor where that column is '1'
// and off (silver) elsewhere, including wherever row r is too short to reach. The pattern's
// length is that of its longest row. Writes all 714 lamps into frame; reads only the 102
// tape columns shown, copies nothing and allocates nothing. Step 0 is what TransferPattern
// paints. Returns whether any lamp of the frame is lit.
bool RunningLightFrame(const RowPatterns& rowPattern, std::uint64_t step, QRgb ledColor, LampColors& frame);

// The same frame as a new value.
LampColors RunningLightFrame(const RowPatterns& rowPattern, std::uint64_t step, QRgb ledColor);

// The characters whose cells are in view at `step`, for telling a screen reader what the
// lamps show: `cells` are the characters of the text with a cell (TextCells), the tape is that
// of a pattern of patternLength columns. Left to right, a character counting when one of its
// five dot columns is in view: those from the step's tape column on and, where the tape
// starts again inside the view, a space for the dark columns and those from the text's start.
// Reads only the cells in view; replaces the contents of `shown`, reusing its storage.
void RunningLightShown(std::string_view cells, std::size_t patternLength, std::uint64_t step, std::string& shown);

// When the steps are due: step anchorStep at anchorTime, then one step per clock time. Times
// are nanoseconds of a monotonic clock, clock times milliseconds. Positions are computed from
// the anchor, never by adding up ticks, so they do not drift.
class RunningLightSchedule {
public:
    // Step 0 is due at `now`, step k at now + k clock times. A clock time below 1 counts as 1.
    void start(std::int64_t now, int clockTimeMs);

    // From `now` on the clock time is clockTimeMs: the step due at `now` stays the current one
    // and the next comes one full new clock time after `now`. The clock time it already has
    // changes nothing.
    void setClockTime(std::int64_t now, int clockTimeMs);

    int clockTime() const { return clockTimeMs_; }

    // The step due at `now`: the last one whose time has come. Before the anchor, the anchor's.
    std::uint64_t stepAt(std::int64_t now) const;

    // The time at which `step` (not before the anchor's) is due.
    std::int64_t dueTime(std::uint64_t step) const;

private:
    std::int64_t anchorTime_ = 0;
    std::uint64_t anchorStep_ = 0;
    int clockTimeMs_ = 10;
};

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
    // Expects a pattern that lives until it is forgotten or replaced, and nullptr only while
    // stopped (checked with Q_ASSERT).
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
