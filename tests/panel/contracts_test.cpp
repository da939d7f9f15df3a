// Each precondition the panel's headers state, broken once: the Q_ASSERT that checks it must
// stop the program. Built only with assertions on (LED_ASSERTIONS: build-test, the sanitized
// build).
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdint>
#include <ostream>

#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "panel/panel_words.h"
#include "panel/running_light.h"
#include "panel/test_sweep.h"
#include "toolkit/timer.h"

namespace {

struct Column {
    const char* name;
    std::uint8_t column;
};

void PrintTo(const Column& c, std::ostream* os)
{
    *os << c.name;
}

class SweepOutside : public testing::TestWithParam<Column> {};

// The statement runs in a child process, which must die with "testColumn" in its error output;
// dying for another reason fails the test.
TEST_P(SweepOutside, TestSweepTickStops)
{
    led::LampGridWidget grid;
    led::Timer timer1;
    std::uint8_t column = GetParam().column;
    EXPECT_DEATH(led::TestSweepTick(column, timer1, grid, led::clRed), "testColumn");
}

INSTANTIATE_TEST_SUITE_P(Contract, SweepOutside, testing::Values(Column{"Zero", 0}, Column{"OneHundredFour", 104}),
                         [](const testing::TestParamInfo<Column>& info) { return info.param.name; });

struct Lamp {
    const char* name;
    int row;
    int column;
};

void PrintTo(const Lamp& l, std::ostream* os)
{
    *os << l.name;
}

class LampOutside : public testing::TestWithParam<Lamp> {};

TEST_P(LampOutside, SetLampColorStops)
{
    led::LampGridWidget grid;
    // The pattern is "row" for the column cases too, so the message must name the row even when
    // only the column is out of range.
    EXPECT_DEATH(led::SetLampColor(grid, GetParam().row, GetParam().column, led::clRed), "row");
}

// Each case puts one coordinate just outside rows 1 to 7 or columns 1 to 102 and keeps the other
// at 1.
INSTANTIATE_TEST_SUITE_P(Contract, LampOutside,
                         testing::Values(Lamp{"RowZero", 0, 1}, Lamp{"RowEight", 8, 1}, Lamp{"ColumnZero", 1, 0},
                                         Lamp{"Column103", 1, 103}),
                         [](const testing::TestParamInfo<Lamp>& info) { return info.param.name; });

TEST(CreateLampGrid, StopsWithoutAGroupBox)
{
    EXPECT_DEATH(led::CreateLampGrid(nullptr), "groupBox2");
}

TEST(RunningLight, StopsWhenItsPatternIsTakenAwayWhileRunning)
{
    // Declared before the light, which is given its address, so that it is destroyed after it.
    const led::RowPatterns rows = led::BuildRowPatterns("ABC ");
    led::RunningLight light;
    light.setPattern(&rows);
    light.start(10);
    EXPECT_DEATH(light.setPattern(nullptr), "pattern");
}

// Holds only while nothing in this program hands the words over before this test runs.
TEST(PanelWords, StopWhenUsedBeforeTheyAreHandedOver)
{
    EXPECT_DEATH(led::UsedPanelWords(), "g_set");
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to exist before a test creates a widget, since Qt aborts on a QWidget without an
    // application.
    QApplication app(argc, argv);
    // Parses the command line before the death test style is set below, so that setting wins over
    // a flag given there.
    testing::InitGoogleTest(&argc, argv);
    // Qt may run threads of its own: each death test runs in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
