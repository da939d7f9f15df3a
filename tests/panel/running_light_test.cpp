// The running light: its frames, computed from the tape, its schedule over a clock, and its
// timer on a manual clock and on the real one.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "panel/running_light.h"
#include "support/event_wait.h"
#include "support/group_box2.h"
#include "support/window_model.h"

using led::LampColors;

namespace {

constexpr std::int64_t Ms = 1'000'000;

// An irregular string of n pattern columns, the same on every call.
QString Columns(int n)
{
    QString s;
    std::uint32_t x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s += (x >> 16) & 1u ? u'1' : u'0';
    }
    return s;
}

QString Dark(int n)
{
    return QString(n, u'.');
}

// Rows 1 to 6 are `columns`, row 7 its inverse: the lamps of a frame then follow from one
// string of 102 symbols, '1' and '0' for a pattern column and '.' for the dark tape behind it.
led::RowPatterns Pattern(const QString& columns)
{
    QString inverse = columns;
    for (QChar& c : inverse) c = c == u'1' ? u'0' : u'1';
    QStringList rows(6, columns);
    rows << inverse;
    return ledtest::Patterns(rows);
}

LampColors Lamps(const QString& shown, QRgb color)
{
    LampColors lamps;
    for (int c = 1; c <= LampColors::Columns; ++c) {
        const QChar s = shown[c - 1];
        for (int r = 1; r <= LampColors::Rows; ++r) {
            const bool lit = r < 7 ? s == u'1' : s == u'0';
            lamps.set(r, c, lit ? color : led::LampOffColor);
        }
    }
    return lamps;
}

// One event on a schedule: a start, a new clock time, or the step expected at a time.
struct ScheduleEvent {
    enum Kind { Start, ClockTime, Expect } kind;
    std::int64_t at;  // nanoseconds
    long long value;  // clock time in ms, or the expected step
};
using ScheduleEvents = std::vector<ScheduleEvent>;

}  // namespace

Q_DECLARE_METATYPE(ScheduleEvents)

class RunningLightTest : public QObject {
    Q_OBJECT

    std::int64_t now = 0;

private slots:
    void frames_data();
    void frames();
    void firstStepIsTheTransfer_data();
    void firstStepIsTheTransfer();
    void frameOverwritesEveryLamp();
    void schedule_data();
    void schedule();
    void timerOnManualClock();
    void clockTimeChangeWhileRunning();
    void noPatternNoStart();
    void lateTickJumpsAhead();
    void realTimerFollowsTheClock();
};

void RunningLightTest::frames_data()
{
    QTest::addColumn<QString>("columns");  // rows 1 to 6; row 7 is their inverse
    QTest::addColumn<quint64>("step");
    QTest::addColumn<QString>("shown");  // lamp columns 1 to 102

    const QString s = Columns(4);
    QTest::newRow("short, step 0") << s << quint64(0) << s + Dark(98);
    QTest::newRow("short, step 1") << s << quint64(1) << s.mid(1) + Dark(98) + s.left(1);
    QTest::newRow("short, step 3") << s << quint64(3) << s.mid(3) + Dark(98) + s.left(3);
    QTest::newRow("short, step 98") << s << quint64(98) << Dark(4) + s + Dark(94);
    QTest::newRow("short, step 101") << s << quint64(101) << Dark(1) + s + Dark(97);
    QTest::newRow("short, step 102 is step 0") << s << quint64(102) << s + Dark(98);

    const QString l = Columns(120);  // tape of 126: the text, one dark cell, the text again
    QTest::newRow("long, step 0") << l << quint64(0) << l.left(102);
    QTest::newRow("long, step 18: last column") << l << quint64(18) << l.mid(18);
    QTest::newRow("long, step 19: dark cell enters") << l << quint64(19) << l.mid(19) + Dark(1);
    QTest::newRow("long, step 24: whole dark cell") << l << quint64(24) << l.mid(24) + Dark(6);
    QTest::newRow("long, step 25: start again") << l << quint64(25) << l.mid(25) + Dark(6) + l.left(1);
    QTest::newRow("long, step 110: wrapped") << l << quint64(110) << l.mid(110) + Dark(6) + l.left(86);
    QTest::newRow("long, step 120: dark cell first") << l << quint64(120) << Dark(6) + l.left(96);
    QTest::newRow("long, step 125") << l << quint64(125) << Dark(1) + l.left(101);
    QTest::newRow("long, step 126 is step 0") << l << quint64(126) << l.left(102);

    QTest::newRow("empty, step 0") << QString() << quint64(0) << Dark(102);
    QTest::newRow("empty, step 57") << QString() << quint64(57) << Dark(102);

    const QString x = Columns(102);  // tape of 108
    QTest::newRow("102 columns, step 0") << x << quint64(0) << x;
    QTest::newRow("102 columns, step 1") << x << quint64(1) << x.mid(1) + Dark(1);
    QTest::newRow("102 columns, step 103") << x << quint64(103) << Dark(5) + x.left(97);
    QTest::newRow("102 columns, step 107") << x << quint64(107) << Dark(1) + x.left(101);
    QTest::newRow("102 columns, step 108 is step 0") << x << quint64(108) << x;

    const QString a = Columns(96);  // tape of 102, the last six dark
    QTest::newRow("96 columns, step 0") << a << quint64(0) << a + Dark(6);
    QTest::newRow("96 columns, step 1") << a << quint64(1) << a.mid(1) + Dark(6) + a.left(1);
    QTest::newRow("96 columns, step 96") << a << quint64(96) << Dark(6) + a;
    QTest::newRow("96 columns, step 102 is step 0") << a << quint64(102) << a + Dark(6);

    const QString b = Columns(97);  // tape of 103
    QTest::newRow("97 columns, step 0") << b << quint64(0) << b + Dark(5);
    QTest::newRow("97 columns, step 1") << b << quint64(1) << b.mid(1) + Dark(6);
    QTest::newRow("97 columns, step 2") << b << quint64(2) << b.mid(2) + Dark(6) + b.left(1);
    QTest::newRow("97 columns, step 102") << b << quint64(102) << Dark(1) + b + Dark(4);
    QTest::newRow("97 columns, step 103 is step 0") << b << quint64(103) << b + Dark(5);

    constexpr quint64 last = std::numeric_limits<quint64>::max();  // 51 mod 102, 51 mod 108, 15 mod 126
    QTest::newRow("short, last step") << s << last << Dark(51) + s + Dark(47);
    QTest::newRow("102 columns, last step") << x << last << x.mid(51) + Dark(6) + x.left(45);
    QTest::newRow("long, last step") << l << last << l.mid(15, 102);
    QTest::newRow("long, step 126e15 + 110")
        << l << quint64(126'000'000'000'000'000ull + 110) << l.mid(110) + Dark(6) + l.left(86);
    QTest::newRow("97 columns, step 103e9 + 2")
        << b << quint64(103'000'000'000ull + 2) << b.mid(2) + Dark(6) + b.left(1);
}

void RunningLightTest::frames()
{
    QFETCH(QString, columns);
    QFETCH(quint64, step);
    QFETCH(QString, shown);
    QCOMPARE(shown.size(), 102);
    const LampColors frame = led::RunningLightFrame(Pattern(columns), step, led::clBlue);
    const LampColors expected = Lamps(shown, led::clBlue);
    QVERIFY2(frame == expected, qPrintable(ledtest::DescribeLampDifference(frame, expected)));
}

// The start is seamless: step 0 shows what the transfer painted, for texts of every size.
void RunningLightTest::firstStepIsTheTransfer_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one rendered character") << QStringLiteral("AB");
    QTest::newRow("sample text") << QStringLiteral("Lauflicht 2024 ABCDE");
    QTest::newRow("16 cells") << QStringLiteral("ABCDEFGHIJKLMNOPQ");
    QTest::newRow("17 cells") << QStringLiteral("ABCDEFGHIJKLMNOPQR");
    QTest::newRow("30 cells") << QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRST!");
}

void RunningLightTest::firstStepIsTheTransfer()
{
    QFETCH(QString, text);
    const led::RowPatterns rows = led::BuildRowPatterns(text.toStdString());
    for (QRgb color : {led::clRed, led::clYellow}) {
        const LampColors frame = led::RunningLightFrame(rows, 0, color);
        const LampColors transfer = led::PatternLampColors(rows, color);
        QVERIFY2(frame == transfer, qPrintable(ledtest::DescribeLampDifference(frame, transfer)));
    }
}

// Writing into a frame that holds something else leaves nothing of it behind.
void RunningLightTest::frameOverwritesEveryLamp()
{
    LampColors frame(led::clYellow);
    led::RunningLightFrame(Pattern(Columns(30)), 7, led::clRed, frame);
    QCOMPARE(frame, led::RunningLightFrame(Pattern(Columns(30)), 7, led::clRed));
    led::RunningLightFrame(led::RowPatterns{}, 7, led::clRed, frame);
    QCOMPARE(frame, LampColors(led::LampOffColor));
}

void RunningLightTest::schedule_data()
{
    using E = ScheduleEvent;
    QTest::addColumn<ScheduleEvents>("events");
    const std::int64_t t0 = 5'000 * Ms + 123;  // any clock origin
    QTest::newRow("one step per clock time")
        << ScheduleEvents{{E::Start, t0, 10},           {E::Expect, t0, 0},           {E::Expect, t0 + 10 * Ms - 1, 0},
                          {E::Expect, t0 + 10 * Ms, 1}, {E::Expect, t0 + 25 * Ms, 2}, {E::Expect, t0 + 99 * Ms, 9}};
    QTest::newRow("no drift after 1000 steps") << ScheduleEvents{{E::Start, t0, 10},
                                                                 {E::Expect, t0 + 10'000 * Ms - 1, 999},
                                                                 {E::Expect, t0 + 10'000 * Ms, 1000},
                                                                 {E::Expect, t0 + 1'000'000 * Ms, 100'000}};
    QTest::newRow("new clock time from the current step")
        << ScheduleEvents{{E::Start, t0, 10},           {E::ClockTime, t0 + 35 * Ms, 50},
                          {E::Expect, t0 + 35 * Ms, 3}, {E::Expect, t0 + 85 * Ms - 1, 3},
                          {E::Expect, t0 + 85 * Ms, 4}, {E::Expect, t0 + 135 * Ms, 5}};
    QTest::newRow("faster clock time") << ScheduleEvents{{E::Start, t0, 1000},
                                                         {E::ClockTime, t0 + 2500 * Ms, 10},
                                                         {E::Expect, t0 + 2500 * Ms, 2},
                                                         {E::Expect, t0 + 2510 * Ms, 3},
                                                         {E::Expect, t0 + 3500 * Ms, 102}};
    QTest::newRow("unchanged clock time changes nothing")
        << ScheduleEvents{{E::Start, t0, 10}, {E::ClockTime, t0 + 35 * Ms, 10}, {E::Expect, t0 + 40 * Ms, 4}};
    QTest::newRow("two changes in a row") << ScheduleEvents{{E::Start, t0, 10},
                                                            {E::ClockTime, t0 + 5 * Ms, 20},
                                                            {E::ClockTime, t0 + 15 * Ms, 100},
                                                            {E::Expect, t0 + 114 * Ms, 0},
                                                            {E::Expect, t0 + 115 * Ms, 1}};
    QTest::newRow("restart begins at step 0") << ScheduleEvents{{E::Start, t0, 10},
                                                                {E::Expect, t0 + 50 * Ms, 5},
                                                                {E::Start, t0 + 50 * Ms, 20},
                                                                {E::Expect, t0 + 50 * Ms, 0},
                                                                {E::Expect, t0 + 70 * Ms, 1}};
    QTest::newRow("clock time below 1 counts as 1") << ScheduleEvents{{E::Start, t0, 0}, {E::Expect, t0 + 3 * Ms, 3}};
}

void RunningLightTest::schedule()
{
    QFETCH(ScheduleEvents, events);
    led::RunningLightSchedule schedule;
    for (const ScheduleEvent& e : events) {
        switch (e.kind) {
        case ScheduleEvent::Start: schedule.start(e.at, int(e.value)); break;
        case ScheduleEvent::ClockTime: schedule.setClockTime(e.at, int(e.value)); break;
        case ScheduleEvent::Expect:
            QCOMPARE(schedule.stepAt(e.at), std::uint64_t(e.value));
            // The step is due exactly when its time comes.
            QVERIFY(schedule.dueTime(schedule.stepAt(e.at)) <= e.at);
            QVERIFY(schedule.dueTime(schedule.stepAt(e.at) + 1) > e.at);
            break;
        }
    }
}

void RunningLightTest::timerOnManualClock()
{
    const led::RowPatterns rows = Pattern(Columns(40));
    led::RunningLight light;
    now = 777 * Ms;
    light.setClock([this] { return now; });
    light.setPattern(&rows);
    QSignalSpy steps(&light, &led::RunningLight::stepDue);
    light.start(10);
    QVERIFY(light.running());
    QCOMPARE(light.step(), 0u);

    const auto tickAt = [&](std::int64_t ms) {
        now = 777 * Ms + ms * Ms;
        light.tick();
    };
    tickAt(9);
    QCOMPARE(steps.count(), 0);
    tickAt(10);
    QCOMPARE(steps.count(), 1);
    QCOMPARE(steps.takeFirst().at(0).toULongLong(), 1u);
    tickAt(15);  // early: nothing new is due
    QCOMPARE(steps.count(), 0);
    tickAt(95);  // late: jumps to the step due now
    QCOMPARE(steps.count(), 1);
    QCOMPARE(steps.takeFirst().at(0).toULongLong(), 9u);
    QCOMPARE(light.step(), 9u);

    // A second start while running changes nothing.
    light.start(500);
    QCOMPARE(light.clockTime(), 10);
    QCOMPARE(light.step(), 9u);

    light.stop();
    QVERIFY(!light.running());
    tickAt(500);
    QCOMPARE(steps.count(), 0);
    QCOMPARE(light.pattern(), &rows);

    // Started again: from step 0, one clock time after the start.
    light.start(20);
    tickAt(519);
    QCOMPARE(steps.count(), 0);
    tickAt(520);
    QCOMPARE(steps.count(), 1);
    QCOMPARE(steps.takeFirst().at(0).toULongLong(), 1u);

    light.forgetPattern();
    QVERIFY(!light.running());
    QCOMPARE(light.pattern(), nullptr);
    tickAt(2000);
    QCOMPARE(steps.count(), 0);
}

void RunningLightTest::clockTimeChangeWhileRunning()
{
    const led::RowPatterns rows = Pattern(Columns(10));
    led::RunningLight light;
    now = 0;
    light.setClock([this] { return now; });
    light.setPattern(&rows);
    QSignalSpy steps(&light, &led::RunningLight::stepDue);
    light.start(10);

    now = 35 * Ms;  // step 3 is due, but no tick has come since the start
    light.setClockTime(50);
    QCOMPARE(light.clockTime(), 50);
    // The change shows the step due now at once.
    QCOMPARE(steps.count(), 1);
    QCOMPARE(steps.takeFirst().at(0).toULongLong(), 3u);
    now = 84 * Ms;
    light.tick();
    QCOMPARE(steps.count(), 0);
    now = 85 * Ms;
    light.tick();
    QCOMPARE(steps.count(), 1);
    QCOMPARE(light.step(), 4u);

    // The same clock time again: no new anchor, the next step stays due at 135 ms.
    now = 130 * Ms;
    light.setClockTime(50);
    light.tick();
    QCOMPARE(light.step(), 4u);
    now = 135 * Ms;
    light.tick();
    QCOMPARE(light.step(), 5u);

    // While stopped the clock time is kept, but the next start brings its own.
    light.stop();
    light.setClockTime(200);
    QCOMPARE(light.clockTime(), 200);
    QVERIFY(!light.running());
}

void RunningLightTest::noPatternNoStart()
{
    led::RunningLight light;
    light.start(10);
    QVERIFY(!light.running());
    QSignalSpy steps(&light, &led::RunningLight::stepDue);
    // No step in the span a timer at the asked 10 ms fires five times in.
    QVERIFY(ledtest::LetTimerIntervalsPass(10, 5) >= 0);
    QCOMPARE(steps.count(), 0);
}

// The real timer and clock: the event loop blocked for 200 ms at a clock time of 10 ms, and the
// next tick shows the step due then instead of the next one.
void RunningLightTest::lateTickJumpsAhead()
{
    const led::RowPatterns rows = Pattern(Columns(40));
    led::RunningLight light;
    light.setPattern(&rows);
    QSignalSpy steps(&light, &led::RunningLight::stepDue);
    QElapsedTimer since;
    light.start(10);
    since.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps.count() >= 1, 5000);
    QThread::msleep(200);
    const qsizetype before = steps.count();
    const qint64 blockedUntil = since.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(steps.count() > before, 5000);
    // The first step after the block is already the one due, not the next in line.
    const quint64 first = steps.at(before).at(0).toULongLong();
    QVERIFY2(first >= quint64(blockedUntil / 10),
             qPrintable(QStringLiteral("step %1 after %2 ms").arg(first).arg(blockedUntil)));
}

// Every step the real timer emits is the one the clock says: between the steps due at the
// start of the emitting tick and at its end, measured with an independent clock.
void RunningLightTest::realTimerFollowsTheClock()
{
    const led::RowPatterns rows = Pattern(Columns(40));
    led::RunningLight light;
    light.setPattern(&rows);
    QElapsedTimer clock;
    std::int64_t startEarliest = 0, startLatest = 0;
    std::vector<std::pair<quint64, std::int64_t>> seen;  // step, time it arrived
    QObject::connect(&light, &led::RunningLight::stepDue,
                     [&](quint64 step) { seen.emplace_back(step, clock.nsecsElapsed()); });
    clock.start();
    startEarliest = clock.nsecsElapsed();
    light.start(10);
    startLatest = clock.nsecsElapsed();
    // Time is the subject: the light runs for 600 ms by the clock at least, and until a few
    // steps have come, however slowly a busy machine delivers them.
    QVERIFY(QTest::qWaitFor([&] { return clock.nsecsElapsed() - startLatest >= 600 * Ms && seen.size() >= 5; }, 30000));
    light.stop();
    QVERIFY(seen.size() >= 5);
    quint64 previous = 0;
    for (const auto& [step, at] : seen) {
        QVERIFY(step > previous);
        previous = step;
        // Not due before it came (counted from the earliest start), and not behind the step
        // due when it came (from the latest start), give or take two clock times for a
        // thread that the machine holds up between the tick's reading of the clock and ours.
        QVERIFY2(std::int64_t(step) * 10 * Ms <= at - startEarliest,
                 qPrintable(QStringLiteral("step %1 came at %2 ns").arg(step).arg(at - startEarliest)));
        QVERIFY2(std::int64_t(step + 1) * 10 * Ms > at - startLatest - 20 * Ms,
                 qPrintable(QStringLiteral("step %1 came at %2 ns").arg(step).arg(at - startLatest)));
    }
}

QTEST_MAIN(RunningLightTest)

#include "running_light_test.moc"
