#pragma once

#include <cstdint>

#include <QRgb>

#include "panel/lamp_grid.h"
#include "toolkit/timer.h"

namespace led {

// Starts the row test sweep by enabling timer1; a sweep already running goes on unchanged
// from its current column (its countdown is not restarted).
void StartTestSweep(Timer& timer1);

// Sets the sweep's tick interval to the scroll bar's position, in milliseconds.
void SetTestSweepInterval(Timer& timer1, int position);

// One tick of the sweep, which lights column testColumn or ends the sweep after column 102.
// For testColumn 1..102 the seven lamps of that column take ledColor and testColumn moves on
// by one; at 103 testColumn goes back to 1, timer1 is disabled and nothing is painted. A full
// sweep is 103 ticks.
// Requires: testColumn in 1..103 (checked with Q_ASSERT).
void TestSweepTick(std::uint8_t& testColumn, Timer& timer1, LampGridWidget& grid, QRgb ledColor);

}  // namespace led
