/*
 * Checks how led::Timer's enabled state and interval act on its countdown: which changes start it,
 * restart it, leave it alone or stop it. Most tests read remainingTime() against a 10 second
 * interval and never wait for a tick; the others use short intervals and count timeout signals
 * with a spy.
 */
#include <QSignalSpy>
#include <QTest>

#include "support/qtest_bytes.h"
#include "toolkit/timer.h"

namespace {

// Countdown checks read remainingTime(): a countdown that was restarted shows (nearly) the
// full interval again, one that was left alone keeps counting down. The intervals are long
// and the margins wide, so a slow machine cannot make the checks flaky.
constexpr int LongIntervalMs = 10000;
// Half of it also serves as a margin below, so it must stay well above the 50 ms of slack.
constexpr int SettleMs = 300;  // waited before a change, so a restart is clearly visible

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
    QTest::qWait(SettleMs);
    const int before = timer.remainingTime();
    // Makes sure that time has visibly passed: at most 9750 of 10000 ms are left. The 50 ms allow
    // for an inexact wait.
    QVERIFY(before <= LongIntervalMs - SettleMs + 50);
    if (reenable)
        timer.setEnabled(true);
    else
        timer.setInterval(LongIntervalMs);
    QVERIFY(timer.enabled());
    QCOMPARE(timer.interval(), LongIntervalMs);
    // A restart would show about 10000 again, well above the value read before.
    QVERIFY(timer.remainingTime() <= before);
}

void TimerTest::newIntervalRestartsCountdown()
{
    led::Timer timer;
    timer.setInterval(LongIntervalMs);
    timer.setEnabled(true);
    QTest::qWait(SettleMs);
    QVERIFY(timer.remainingTime() <= LongIntervalMs - SettleMs + 50);
    timer.setInterval(LongIntervalMs + 1000);
    QCOMPARE(timer.interval(), LongIntervalMs + 1000);
    // At least 10850 of 11000 ms must be left. The old countdown could show 9750 at most, and even
    // with the extra 1000 added only 10750, so neither passes for a restart.
    QVERIFY(timer.remainingTime() > LongIntervalMs + 1000 - SettleMs / 2);
}

void TimerTest::disableStops()
{
    led::Timer timer;
    timer.setInterval(20);
    QSignalSpy ticks(&timer, &led::Timer::timeout);
    timer.setEnabled(true);
    // No events are processed between the two calls, so no tick can slip in. The wait of 200 ms
    // then covers ten intervals.
    timer.setEnabled(false);
    QVERIFY(!timer.enabled());
    QCOMPARE(timer.remainingTime(), -1);
    QTest::qWait(200);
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
    // The timer counts as enabled although it does not tick. A plain QTimer with interval 0 would
    // fire on each pass of the event loop.
    QVERIFY(timer.enabled());
    QTest::qWait(100);
    QCOMPARE(ticks.count(), 0);
    // The timer is still enabled, so a usable interval alone must set it going.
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
