// Each precondition the toolkit's headers state, broken once: the Q_ASSERT that checks it must
// stop the program. Built only with assertions on (LED_ASSERTIONS: build-test, the sanitized
// build).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "toolkit/toolkit_words.h"
#include "toolkit/up_down.h"
#include "toolkit/window_fit.h"
#include "toolkit/window_position.h"

namespace {

TEST(ToolkitWords, StopWhenUsedBeforeTheyAreHandedOver)
{
    EXPECT_DEATH(led::UsedToolkitWords(), "g_set");
}

TEST(UpDown, StopsOnAnIncrementBelowOne)
{
    led::UpDown updown;
    EXPECT_DEATH(updown.setIncrement(0), "increment");
}

TEST(PlaceWindowWhereHonoured, StopsOnAWidgetInsideAnother)
{
    QWidget window;
    auto* child = new QWidget(&window);
    EXPECT_DEATH(led::PlaceWindowWhereHonoured(child, QRect(0, 0, 10, 10)), "isWindow");
}

TEST(WindowFit, StopsOnAWindowAlreadyShown)
{
    QWidget window;
    window.show();
    EXPECT_DEATH(led::WindowFit(&window, QRect(0, 0, 100, 100), QSize(50, 50)), "isVisible");
}

TEST(WindowFit, StopsOnAWidgetInsideAnother)
{
    QWidget window;
    auto* child = new QWidget(&window);
    EXPECT_DEATH(led::WindowFit(child, QRect(0, 0, 100, 100), QSize(50, 50)), "isWindow");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // Qt may run threads of its own: each death test runs in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
