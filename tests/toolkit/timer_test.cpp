#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "support/event_wait.h"
#include "support/qtest_bytes.h"
#include "toolkit/timer.h"

namespace {

// Countdown checks read remainingTime(): a countdown that was restarted shows (nearly) the
// full interval again, one that was left alone keeps counting down. Time is what these
// checks are about: before a change the test waits until the countdown has visibly run down
// (by SettleMs at least, however long a slow machine takes for it), and a restart is judged
// against the time measured since the change. The intervals are long and the margins wide.
constexpr int LongIntervalMs = 10000;
constexpr int SettleMs = 300;  // how far the countdown runs down before a change

// Waits until the enabled timer's countdown has run down by SettleMs at least.
bool RanDown(const led::Timer& timer, int intervalMs)
{
    return QTest::qWaitFor([&] { return timer.remainingTime() <= intervalMs - SettleMs; }, 30000);
}

class TimerTest : public QObject {
    Q_OBJECT
private slots:
    void startsDisabled();
    void enablingStartsCountdown();
    void changesThatKeepTheCountdown_data();
    void changesThatKeepTheCountdown();
    void newIntervalRestartsCountdown();
    void disableStops();
    void newIntervalWhileDisabledOnlyStores();
    void zeroIntervalNeverTicks();
    void ticksRepeat();
};

void TimerTest::startsDisabled()
{
    led::Timer timer;
    QVERIFY(!timer.enabled());
    // -1 means that no countdown is running, as with QTimer.
    QCOMPARE(timer.remainingTime(), -1);
}

void TimerTest::enablingStartsCountdown()
{
    led::Timer timer;
    timer.setInterval(LongIntervalMs);
    timer.setEnabled(true);
    QVERIFY(timer.enabled());
    QVERIFY(timer.remainingTime() > LongIntervalMs - SettleMs);
}

void TimerTest::changesThatKeepTheCountdown_data()
{
    QTest::addColumn<bool>("reenable");  // else: set the same interval again
    QTest::newRow("enable again") << true;
    QTest::newRow("same interval") << false;
}

void TimerTest::changesThatKeepTheCountdown()
{
    QFETCH(bool, reenable);
    led::Timer timer;
    timer.setInterval(LongIntervalMs);
    timer.setEnabled(true);
    QVERIFY(RanDown(timer, LongIntervalMs));
    const int before = timer.remainingTime();
    if (reenable)
        timer.setEnabled(true);
    else
        timer.setInterval(LongIntervalMs);
    QVERIFY(timer.enabled());
    QCOMPARE(timer.interval(), LongIntervalMs);
    QVERIFY(timer.remainingTime() <= before);
}

void TimerTest::newIntervalRestartsCountdown()
{
    led::Timer timer;
    timer.setInterval(LongIntervalMs);
    timer.setEnabled(true);
    QVERIFY(RanDown(timer, LongIntervalMs));
    QElapsedTimer sinceChange;
    sinceChange.start();
    timer.setInterval(LongIntervalMs + 1000);
    QCOMPARE(timer.interval(), LongIntervalMs + 1000);
    // Restarted: the full new interval less what has passed since the change (a countdown
    // kept from the enabling would be SettleMs shorter at least).
    const int remaining = timer.remainingTime();
    QVERIFY2(
        remaining > LongIntervalMs + 1000 - SettleMs / 2 - int(sinceChange.elapsed()),
        qPrintable(QStringLiteral("%1 ms left, %2 ms after the change").arg(remaining).arg(sinceChange.elapsed())));
}

void TimerTest::disableStops()
{
    led::Timer timer;
    timer.setInterval(20);
    QSignalSpy ticks(&timer, &led::Timer::timeout);
    timer.setEnabled(true);
    timer.setEnabled(false);
    QVERIFY(!timer.enabled());
    QCOMPARE(timer.remainingTime(), -1);
    // No tick in the span a timer of that interval started at the same time fires five times in.
    QVERIFY(ledtest::LetTimerIntervalsPass(20, 5) >= 0);
    QCOMPARE(ticks.count(), 0);
}

// Setting the interval must not start the timer; enabling it later has to use the stored value.
void TimerTest::newIntervalWhileDisabledOnlyStores()
{
    led::Timer timer;
    timer.setInterval(LongIntervalMs);
    QCOMPARE(timer.interval(), LongIntervalMs);
    QCOMPARE(timer.remainingTime(), -1);
    timer.setEnabled(true);
    QVERIFY(timer.remainingTime() > LongIntervalMs - SettleMs);
}

void TimerTest::zeroIntervalNeverTicks()
{
    led::Timer timer;
    timer.setInterval(0);
    QSignalSpy ticks(&timer, &led::Timer::timeout);
    timer.setEnabled(true);
    QVERIFY(timer.enabled());
    // A zero-interval timer that ticked would tick at every pass of the event loop: ten
    // firings of a 10 ms timer are many passes.
    QVERIFY(ledtest::LetTimerIntervalsPass(10, 10) >= 0);
    QCOMPARE(ticks.count(), 0);
    timer.setInterval(10);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 1, 5000);
}

void TimerTest::ticksRepeat()
{
    led::Timer timer;
    timer.setInterval(10);
    QSignalSpy ticks(&timer, &led::Timer::timeout);
    timer.setEnabled(true);
    // One tick would also come from a single-shot timer; three show that it repeats.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 5000);
    QVERIFY(timer.enabled());
}

}  // namespace

QTEST_MAIN(TimerTest)

#include "timer_test.moc"
