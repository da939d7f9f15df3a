#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <QRgb>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"

// The running light's pure part: its tape, the frames it shows and the schedule of its
// steps, values and functions without a widget, a timer or a QObject. The timer that drives
// them is panel/running_light.h.

namespace led {

// Nanoseconds in a millisecond: the schedule's times are nanoseconds, its clock times
// milliseconds.
inline constexpr std::int64_t NsPerMs = 1'000'000;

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

}  // namespace led
