/*
 * Lights one lamp column per timer tick, with the position kept in the caller's testColumn between
 * ticks.
 */
#include "panel/test_sweep.h"

#include <QtGlobal>

#include "panel/lamp_panel.h"

namespace led {

void StartTestSweep(Timer& timer1)
{
    timer1.setEnabled(true);
}

void SetTestSweepInterval(Timer& timer1, int position)
{
    timer1.setInterval(position);
}

void TestSweepTick(std::uint8_t& testColumn, Timer& timer1, LampGridWidget& grid, QRgb ledColor)
{
    Q_ASSERT(testColumn >= 1 && testColumn <= LampGridWidget::Columns + 1);
    // Tested before painting, since column 103 is not on the grid; the reset lets the next sweep
    // begin at column 1.
    if (testColumn > LampGridWidget::Columns) {
        testColumn = 1;
        timer1.setEnabled(false);
        return;
    }
    for (int row = 1; row <= LampGridWidget::Rows; ++row) SetLampColor(grid, row, testColumn, ledColor);
    ++testColumn;
}

}  // namespace led
