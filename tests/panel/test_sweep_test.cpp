#include <cstdint>

#include <QLineEdit>
#include <QObject>
#include <QTest>

#include "panel/colors.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "panel/test_sweep.h"
#include "support/event_wait.h"
#include "support/german_words.h"
#include "support/group_box2.h"
#include "toolkit/timer.h"

using led::LampColors;
using ledtest::GroupBox2;

namespace {

// The grid after a sweep lit columns 1..lastLit in colour lit over a grid of colour rest.
LampColors Swept(int lastLit, QRgb lit, QRgb rest = led::LampOffColor)
{
    // The rest colour goes in first and the swept columns over it: Swept(40, red, lime) is red in
    // columns 1 to 40 and lime in 41 to 102.
    LampColors colors(rest);
    for (int column = 1; column <= lastLit; ++column)
        for (int row = 1; row <= LampColors::Rows; ++row) colors.set(row, column, lit);
    return colors;
}

enum class Interruption { Reset, Transfer };

}  // namespace

// Lets QTest carry the enum through its data table as a QVariant; it has to stand at global scope.
Q_DECLARE_METATYPE(Interruption)

class TestSweepTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseGermanWords(); }
    void fullSweepTickByTick();
    void colourChangeDuringSweep();
    void interruptionDuringSweep_data();
    void interruptionDuringSweep();
    void secondStartDoesNotRestart();
    void intervalFollowsScrollBar_data();
    void intervalFollowsScrollBar();
    void realTimerSweep();
};

void TestSweepTest::fullSweepTickByTick()
{
    GroupBox2 stage;
    led::Timer timer1;
    timer1.setInterval(10);
    // The next column to light, so it reaches 103 after the last lit column, which still fits in
    // eight bits.
    std::uint8_t testColumn = 1;
    for (int sweep = 1; sweep <= 2; ++sweep) {
        // The second sweep starts at column 1 again, over the lamps the first one lit.
        const QRgb color = sweep == 1 ? led::clRed : led::clLime;
        const QRgb rest = sweep == 1 ? led::LampOffColor : led::clRed;
        led::StartTestSweep(timer1);
        QVERIFY(timer1.enabled());
        for (int tick = 1; tick <= 102; ++tick) {
            QCOMPARE(int(testColumn), tick);
            led::TestSweepTick(testColumn, timer1, *stage.grid, color);
            QCOMPARE(int(testColumn), tick + 1);
            QVERIFY(timer1.enabled());
            QCOMPARE(stage.grid->lampColors(), Swept(tick, color, rest));
        }
        // The 103rd tick only stops the timer and rewinds the column.
        led::TestSweepTick(testColumn, timer1, *stage.grid, led::clBlue);
        QCOMPARE(int(testColumn), 1);
        QVERIFY(!timer1.enabled());
        // The last tick was given blue, so a lamp painted by it would show up here.
        QCOMPARE(stage.grid->lampColors(), LampColors(color));
    }
}

void TestSweepTest::colourChangeDuringSweep()
{
    GroupBox2 stage;
    led::Timer timer1;
    QLineEdit edit2;
    QRgb ledColor = led::clRed;
    std::uint8_t testColumn = 1;
    led::StartTestSweep(timer1);
    for (int tick = 1; tick <= 103; ++tick) {
        // The change comes before tick 41, so columns 1 to 40 stay red and 41 to 102 turn lime.
        if (tick == 41) QVERIFY(led::SelectLedColor(2, ledColor, edit2));
        led::TestSweepTick(testColumn, timer1, *stage.grid, ledColor);
    }
    QVERIFY(!timer1.enabled());
    QCOMPARE(stage.grid->lampColors(), Swept(40, led::clRed, led::clLime));
}

void TestSweepTest::interruptionDuringSweep_data()
{
    QTest::addColumn<Interruption>("interruption");
    QTest::addColumn<QStringList>("patterns");
    const QStringList lit(7, QString(102, u'1'));
    QTest::newRow("reset") << Interruption::Reset << QStringList();
    QTest::newRow("transfer of an empty pattern") << Interruption::Transfer << QStringList();
    QTest::newRow("transfer of a full pattern") << Interruption::Transfer << lit;
}

void TestSweepTest::interruptionDuringSweep()
{
    QFETCH(Interruption, interruption);
    QFETCH(QStringList, patterns);

    GroupBox2 stage;
    led::Timer timer1;
    std::uint8_t testColumn = 1;
    led::StartTestSweep(timer1);
    // Lights columns 1 to 30 and leaves column 31 as the next one.
    for (int tick = 1; tick <= 30; ++tick) led::TestSweepTick(testColumn, timer1, *stage.grid, led::clYellow);

    if (interruption == Interruption::Reset)
        led::ResetLamps(*stage.grid);
    else
        led::TransferPattern(*stage.grid, ledtest::Patterns(patterns), led::clBlue);
    const LampColors interrupted = stage.grid->lampColors();
    // A reset has to leave the same lamps as a transfer of empty patterns, so its empty list
    // serves as the expectation too.
    QCOMPARE(interrupted, led::PatternLampColors(ledtest::Patterns(patterns), led::clBlue));
    // The sweep goes on from where it was.
    QVERIFY(timer1.enabled());
    QCOMPARE(int(testColumn), 31);

    for (int tick = 31; tick <= 103; ++tick) led::TestSweepTick(testColumn, timer1, *stage.grid, led::clYellow);
    // Columns 1 to 30 must keep what the interruption left there; ticks 31 to 102 paint only the
    // columns still ahead, and tick 103 ends the sweep.
    LampColors expected = interrupted;
    for (int column = 31; column <= 102; ++column)
        for (int row = 1; row <= LampColors::Rows; ++row) expected.set(row, column, led::clYellow);
    QCOMPARE(stage.grid->lampColors(), expected);
    QVERIFY(!timer1.enabled());
    QCOMPARE(int(testColumn), 1);
}

void TestSweepTest::secondStartDoesNotRestart()
{
    led::Timer timer1;
    led::SetTestSweepInterval(timer1, 37);
    int ticks = 0;
    QObject::connect(&timer1, &led::Timer::timeout, [&] { ++ticks; });
    led::StartTestSweep(timer1);
    QTRY_VERIFY(ticks >= 1);

    // A long interval gives a countdown that a restart would visibly reset.
    led::SetTestSweepInterval(timer1, 60000);
    // The countdown has run down visibly, so that a restart would show.
    QVERIFY(QTest::qWaitFor([&] { return timer1.remainingTime() <= 60000 - 30; }, 30000));
    const int before = timer1.remainingTime();
    QVERIFY(before >= 0 && before < 60000);
    led::StartTestSweep(timer1);
    QVERIFY(timer1.enabled());
    QCOMPARE(timer1.interval(), 60000);
    const int after = timer1.remainingTime();
    QVERIFY(after >= 0 && after <= before);
}

void TestSweepTest::intervalFollowsScrollBar_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("position");
    QTest::newRow("slow to the minimum") << 1000 << 10;
    QTest::newRow("fast to 498") << 10 << 498;
    QTest::newRow("fast to the maximum") << 10 << 1000;
}

// A new scroll bar position while the sweep runs sets the pace of its next ticks: from a
// slow sweep to 10 ms the ticks come at once, from a fast one to half a second or more they
// stop for a while; the sweep keeps running either way.
void TestSweepTest::intervalFollowsScrollBar()
{
    QFETCH(int, from);
    QFETCH(int, position);
    led::Timer timer1;
    led::SetTestSweepInterval(timer1, from);
    int ticks = 0;
    QObject::connect(&timer1, &led::Timer::timeout, [&ticks] { ++ticks; });
    led::StartTestSweep(timer1);
    if (from < position) QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
    led::SetTestSweepInterval(timer1, position);
    QCOMPARE(timer1.interval(), position);
    QVERIFY(timer1.enabled());
    const int before = ticks;
    if (position < from) {
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= before + 5, from / 2);
    } else {
        // Time is the subject: half the new interval by a reference timer, and as many ticks
        // allowed as the new interval fits into the span that actually passed (one for a
        // span under the interval), however late a busy machine made it.
        const qint64 passed = ledtest::LetTimerIntervalsPass(position / 2, 1);
        QVERIFY(passed >= position / 2);
        const int allowed = 1 + int(passed / position);
        QVERIFY2(ticks <= before + allowed,
                 qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks - before).arg(passed)));
    }
}

void TestSweepTest::realTimerSweep()
{
    GroupBox2 stage;
    stage.box->show();
    QVERIFY(QTest::qWaitForWindowExposed(stage.box.get()));
    led::Timer timer1;
    led::SetTestSweepInterval(timer1, 10);
    std::uint8_t testColumn = 1;
    int ticks = 0;
    QObject::connect(&timer1, &led::Timer::timeout, [&] {
        ++ticks;
        led::TestSweepTick(testColumn, timer1, *stage.grid, led::clRed);
    });
    led::StartTestSweep(timer1);
    QTRY_VERIFY_WITH_TIMEOUT(!timer1.enabled(), 10000);
    // No tick after the last: a 10 ms timer fires five times meanwhile.
    QVERIFY(ledtest::LetTimerIntervalsPass(10, 5) >= 0);
    QCOMPARE(ticks, 103);
    QCOMPARE(int(testColumn), 1);
    QCOMPARE(stage.grid->lampColors(), LampColors(led::clRed));
}

QTEST_MAIN(TestSweepTest)

#include "test_sweep_test.moc"
