/*
 * Computes from a step number which stretch of the tape the 102 lamps show, which characters lie
 * in that stretch, and when each step is due. The frame and the character list both take the step
 * modulo the same tape length, so they describe the same view when given the same pattern length.
 * The schedule holds only an anchor and a clock time, and derives steps and due times from them in
 * both directions.
 */
#include "panel/running_light_tape.h"

#include <algorithm>
#include <string>

#include "conversion/text_cells.h"
#include "panel/colors.h"

namespace led {

std::size_t RunningLightPatternLength(const RowPatterns& rowPattern)
{
    // Stays 0 when every row is empty; the tape is still 102 columns then, so the modulo by its
    // length stays valid.
    std::size_t length = 0;
    for (const std::string& row : rowPattern) length = std::max(length, row.size());
    return length;
}

bool RunningLightFrame(const RowPatterns& rowPattern, std::uint64_t step, QRgb ledColor, LampColors& frame)
{
    bool lit = false;
    const std::size_t tape = RunningLightTapeLength(RunningLightPatternLength(rowPattern));
    const auto first = static_cast<std::size_t>(step % tape);
    for (int row = 1; row <= LampColors::Rows; ++row) {
        const std::string& pattern = rowPattern[static_cast<std::size_t>(row - 1)];
        const char* columns = pattern.data();
        const std::size_t size = pattern.size();
        // The tape is at least 102 columns long, so the 102 lamps wrap around it at most once.
        std::size_t j = first;
        for (int column = 1; column <= LampColors::Columns; ++column) {
            // The size test comes first: it keeps the read inside the row and makes both short
            // rows and the gap at the tape's end dark without padding. With a 10-column pattern
            // and step 100, lamps 1 and 2 are dark and lamp 3 shows column 0.
            const bool on = j < size && columns[j] == '1';
            lit = lit || on;
            frame.set(row, column, on ? ledColor : LampOffColor);
            if (++j == tape) j = 0;
        }
    }
    return lit;
}

LampColors RunningLightFrame(const RowPatterns& rowPattern, std::uint64_t step, QRgb ledColor)
{
    LampColors frame;
    RunningLightFrame(rowPattern, step, ledColor, frame);
    return frame;
}

namespace {

// Appends the characters of the cells with a dot column among pattern columns firstColumn to
// lastColumn (0-based).
void AppendCells(std::string_view cells, std::size_t firstColumn, std::size_t lastColumn, std::string& shown)
{
    const CellRange range = CellsWithDotsIn(firstColumn, lastColumn, cells.size());
    shown.append(cells.substr(range.begin, range.end - range.begin));
}

}  // namespace

void RunningLightShown(std::string_view cells, std::size_t patternLength, std::uint64_t step, std::string& shown)
{
    shown.clear();
    if (patternLength == 0) return;
    const std::size_t tape = RunningLightTapeLength(patternLength);
    const auto first = static_cast<std::size_t>(step % tape);
    // For 200 pattern columns the tape is 206; at step 150 the view runs from 150 to 251, which
    // gives columns 150 to 199 here and, after the wrap, 0 to 45 below.
    const std::size_t last = first + LampColors::Columns - 1;  // may run past the tape's end
    if (first < patternLength) AppendCells(cells, first, std::min(last, patternLength - 1), shown);
    if (last >= tape) {
        const std::size_t mark = shown.size();
        AppendCells(cells, 0, std::min(last - tape, patternLength - 1), shown);
        // The space goes in only when both parts brought characters, so the wrap adds none at
        // either end of the text.
        if (mark > 0 && shown.size() > mark) shown.insert(mark, 1, ' ');
    }
}

void RunningLightSchedule::start(std::int64_t now, int clockTimeMs)
{
    anchorTime_ = now;
    anchorStep_ = 0;
    clockTimeMs_ = std::max(1, clockTimeMs);
}

void RunningLightSchedule::setClockTime(std::int64_t now, int clockTimeMs)
{
    clockTimeMs = std::max(1, clockTimeMs);
    if (clockTimeMs == clockTimeMs_) return;
    // Must come before the two assignments below, because stepAt still needs the old anchor and
    // clock time. Going from 10 ms to 20 ms at 25 ms after the start anchors step 2 at 25 ms, and
    // step 3 falls due at 45 ms.
    anchorStep_ = stepAt(now);
    // Keeps the anchor from moving back when now lies before it.
    anchorTime_ = std::max(anchorTime_, now);
    clockTimeMs_ = clockTimeMs;
}

std::uint64_t RunningLightSchedule::stepAt(std::int64_t now) const
{
    if (now <= anchorTime_) return anchorStep_;
    return anchorStep_ + static_cast<std::uint64_t>((now - anchorTime_) / (clockTimeMs_ * NsPerMs));
}

std::int64_t RunningLightSchedule::dueTime(std::uint64_t step) const
{
    // Also keeps the unsigned subtraction below from wrapping for a step before the anchor's.
    if (step <= anchorStep_) return anchorTime_;
    return anchorTime_ + static_cast<std::int64_t>(step - anchorStep_) * (clockTimeMs_ * NsPerMs);
}

}  // namespace led
