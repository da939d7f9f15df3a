// The running light in the real window: "Lauflicht starten" after a transfer makes the text
// run across the lamps, one column per clock time, in the LED colour of the moment, until a
// reset; the test sweep runs beside it untouched. Most tests drive the running light on a
// manual clock, one tick at a time, and look at the lamps as the user sees them; the last
// ones run the real timer against the real clock.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "conversion/row_patterns.h"
#include "conversion/text_cells.h"
#include "panel/colors.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_description.h"
#include "panel/running_light.h"
#include "support/lamp_description_oracle.h"
#include "support/window_model.h"
#include "toolkit/memo.h"
#include "toolkit/timer.h"
#include "toolkit/up_down.h"
#include "ui/Unit1.h"
#include "ui/qt_german.h"
#include "window_test_support.h"

namespace {

using ledtest::SeenLamps;

constexpr std::int64_t Ms = 1'000'000;

// 40 characters, 39 of them rendered: 234 pattern columns, a tape of 240.
constexpr const char* LongText = "LAUFLICHT 0123456789 ABCDEFGHIJKLMNOPQRS";

// What step `step` shows, straight from the definition: each row laid out on a tape of its
// pattern followed by dark columns, max(L + 6, 102) long, read from column `step` on.
led::LampColors Expected(const led::RowPatterns& rows, std::uint64_t step, QRgb color)
{
    std::size_t length = 0;
    for (const std::string& row : rows) length = std::max(length, row.size());
    const std::size_t tapeLength = std::max<std::size_t>(length + 6, 102);
    led::LampColors lamps;
    for (int r = 1; r <= 7; ++r) {
        std::string tape = rows[std::size_t(r - 1)];
        tape.resize(tapeLength, '0');
        for (int c = 1; c <= 102; ++c)
            lamps.set(r, c, tape[(step + std::uint64_t(c) - 1) % tapeLength] == '1' ? color : led::LampOffColor);
    }
    return lamps;
}

}  // namespace

#define COMPARE_LAMPS(seen, expected)                                            \
    do {                                                                         \
        const led::LampColors s_ = (seen), e_ = (expected);                      \
        QVERIFY2(s_ == e_, qPrintable(ledtest::DescribeLampDifference(s_, e_))); \
    } while (false)

class RunningLightWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::int64_t now = 0;  // the manual clock, in nanoseconds

    // The running light on the manual clock, standing at `startMs`.
    void UseManualClock(std::int64_t startMs = 1000)
    {
        now = startMs * Ms;
        form->RunningLight1->setClock([this] { return now; });
    }

    // The manual clock moves to `ms` and the running light's timer ticks once.
    void TickAt(double ms)
    {
        now = std::int64_t(ms * double(Ms));
        form->RunningLight1->tick();
    }

    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // Clean, generate and transfer `text` by clicking the three buttons.
    void Transfer(const char* text)
    {
        form->Memo1->setText(text);
        Click(form->BitBtn1);
        Click(form->BitBtn2);
        Click(form->BitBtn4);
        QVERIFY(form->BitBtn5->isEnabled());
    }

    QString Description() const { return LampGrid->accessibleDescription(); }

    // The characters a description names, without its quotes and colour.
    static QString Named(const QString& description)
    {
        return description.mid(1, description.lastIndexOf(QStringLiteral("\" in ")) - 1);
    }

    void SpinnerUp() { QTest::mouseClick(form->UpDown1, Qt::LeftButton, {}, {form->UpDown1->width() / 2, 2}); }

private slots:
    void initTestCase() { led::InstallGermanQtStrings(*QCoreApplication::instance()); }

    void init() { ShowFreshForm(form); }

    void cleanup()
    {
        form.reset();
        QVERIFY(LampGrid == nullptr);
    }

    // The click disables only "Lauflicht starten" and starts from the transfer's picture;
    // the first step comes one clock time later, and each step moves the text one column to
    // the left. A late tick shows the step due then.
    void startAndFirstSteps()
    {
        UseManualClock(1000);
        Transfer(LongText);
        QCOMPARE(RowPattern[0].size(), std::size_t(234));
        const led::LampColors transferred = SeenLamps(*form->GroupBox2);
        Click(form->BitBtn5);
        QVERIFY(!form->BitBtn5->isEnabled());
        QVERIFY(form->BitBtn6->isEnabled());
        QVERIFY(!form->Button1->isEnabled());
        QVERIFY(!form->BitBtn1->isEnabled() && !form->BitBtn2->isEnabled() && !form->BitBtn4->isEnabled());
        QVERIFY(form->RunningLight1->running());
        QVERIFY(!form->Timer1->enabled());
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), transferred);
        COMPARE_LAMPS(transferred, Expected(RowPattern, 0, led::clRed));

        TickAt(1009.999);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), transferred);
        TickAt(1010);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 1, led::clRed));
        TickAt(1020.5);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 2, led::clRed));
        TickAt(1075);  // late: five steps at once
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 7, led::clRed));
        QCOMPARE(form->RunningLight1->step(), 7u);
    }

    // Every cell of a long text comes by, then its dark cell, then the text again from the
    // start, exactly as transferred.
    void longTextComesRound_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("18th cell at the left edge") << 102;
        QTest::newRow("last columns, dark cell entering") << 200;
        QTest::newRow("dark cell at the left edge") << 234;
        QTest::newRow("text again at the right edge") << 150;
        QTest::newRow("once round: the transfer again") << 240;
        QTest::newRow("many times round") << 240 * 40 + 17;
    }

    void longTextComesRound()
    {
        QFETCH(int, step);
        UseManualClock(0);
        Transfer(LongText);
        const led::LampColors transferred = SeenLamps(*form->GroupBox2);
        Click(form->BitBtn5);
        TickAt(10.0 * step);
        const led::LampColors seen = SeenLamps(*form->GroupBox2);
        COMPARE_LAMPS(seen, Expected(RowPattern, std::uint64_t(step), led::clRed));
        if (step % 240 == 0) COMPARE_LAMPS(seen, transferred);
        if (step == 234)
            for (int r = 1; r <= 7; ++r)
                for (int c = 1; c <= 6; ++c) QCOMPARE(seen.at(r, c), led::LampOffColor);
    }

    // A short text rotates through all 102 columns as it stands.
    void shortTextRotates()
    {
        UseManualClock(0);
        Transfer("AB C");  // "A", "B", " " rendered: 18 columns
        QCOMPARE(RowPattern[0].size(), std::size_t(18));
        Click(form->BitBtn5);
        TickAt(10 * 95);  // the text's first 7 columns at the right edge, the rest at the left
        const led::LampColors seen = SeenLamps(*form->GroupBox2);
        COMPARE_LAMPS(seen, Expected(RowPattern, 95, led::clRed));
        TickAt(10 * 102);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 0, led::clRed));
    }

    // The spinner's colour applies from the next step on; until then the lamps keep theirs.
    void colourChange()
    {
        UseManualClock(0);
        Transfer(LongText);
        Click(form->BitBtn5);
        TickAt(20);
        SpinnerUp();
        QCOMPARE(LedColor, led::clLime);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 2, led::clRed));
        TickAt(30);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 3, led::clLime));
        SpinnerUp();
        SpinnerUp();
        TickAt(40);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 4, led::clYellow));
        SpinnerUp();  // position 5 names no colour: yellow stays
        TickAt(50);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 5, led::clYellow));
    }

    // A new clock time counts from the current step: the next step comes one full new clock
    // time after the change. The same value again changes nothing. The sweep's interval
    // follows the scroll bar as before.
    void clockTimeChange()
    {
        UseManualClock(0);
        Transfer(LongText);
        Click(form->BitBtn5);
        TickAt(30);
        QCOMPARE(form->RunningLight1->step(), 3u);
        now = 35 * Ms;
        form->ScrollBar1->setValue(50);
        QCOMPARE(form->Timer1->interval(), 50);
        QCOMPARE(form->RunningLight1->clockTime(), 50);
        TickAt(84.999);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 3, led::clRed));
        TickAt(85);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 4, led::clRed));
        now = 130 * Ms;
        form->ScrollBar1Change();  // the handler with the value the scroll bar already has
        TickAt(135);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 5, led::clRed));
        // The scroll bar's keys, as the user moves it: End is 1000 ms.
        form->ScrollBar1->setFocus();
        now = 140 * Ms;
        QTest::keyClick(form->ScrollBar1, Qt::Key_End);
        QCOMPARE(form->ScrollBar1->value(), 1000);
        TickAt(1139);
        QCOMPARE(form->RunningLight1->step(), 5u);
        TickAt(1140);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 6, led::clRed));
        QVERIFY(!form->Timer1->enabled());
    }

    // The reset stops the running light, turns every lamp off and forgets the pattern: the
    // lamps stay off whatever the clock says. A new road runs the new text from its start.
    void resetStopsAndForgets()
    {
        UseManualClock(0);
        Transfer(LongText);
        Click(form->BitBtn5);
        TickAt(30);
        Click(form->BitBtn6);
        QVERIFY(!form->RunningLight1->running());
        QCOMPARE(form->RunningLight1->pattern(), nullptr);
        QVERIFY(!form->BitBtn5->isEnabled());
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), led::LampColors(led::LampOffColor));
        TickAt(500);
        // No tick of the real 10 ms timer changes them: a reference timer fires thrice.
        QVERIFY(ledtest::LetTimerIntervalsPass(10, 3) >= 0);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), led::LampColors(led::LampOffColor));
        // The module's row patterns themselves stay, as the reset leaves them.
        QCOMPARE(RowPattern[0].size(), std::size_t(234));

        Transfer("ABC");
        Click(form->BitBtn5);
        QVERIFY(form->RunningLight1->running());
        TickAt(510);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 1, led::clRed));
    }

    // After a transfer and a reset, "Lauflicht starten" is still enabled; clicking it only
    // disables it: there is nothing to run.
    void startAfterResetWithoutTransfer()
    {
        UseManualClock(0);
        Transfer(LongText);
        Click(form->BitBtn6);
        QVERIFY(form->BitBtn5->isEnabled());
        Click(form->BitBtn5);
        QVERIFY(!form->BitBtn5->isEnabled());
        QVERIFY(form->BitBtn1->isEnabled());
        QVERIFY(form->Button1->isEnabled());
        QVERIFY(!form->BitBtn6->isEnabled());
        QVERIFY(!form->RunningLight1->running());
        TickAt(1000);
        // No tick of the real 10 ms timer changes them: a reference timer fires thrice.
        QVERIFY(ledtest::LetTimerIntervalsPass(10, 3) >= 0);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), led::LampColors(led::LampOffColor));
    }

    // A sweep started before the transfer goes on beside the running light: each sweep tick
    // lights its column over the running text, each step repaints the whole grid, and the
    // sweep still ends by itself after 103 ticks, the running light going on.
    void sweepAlongside()
    {
        UseManualClock(0);
        form->Memo1->setText(LongText);
        Click(form->Button1);
        for (int i = 0; i < 20; ++i) form->Timer1Timer();
        Click(form->BitBtn1);
        Click(form->BitBtn2);
        Click(form->BitBtn4);
        Click(form->BitBtn5);
        QVERIFY(form->Timer1->enabled());
        QVERIFY(form->RunningLight1->running());
        for (int i = 0; i < 5; ++i) form->Timer1Timer();  // columns 21 to 25
        led::LampColors expected = Expected(RowPattern, 0, led::clRed);
        for (int c = 21; c <= 25; ++c)
            for (int r = 1; r <= 7; ++r) expected.set(r, c, led::clRed);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), expected);
        TickAt(10);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 1, led::clRed));
        SpinnerUp();
        form->Timer1Timer();  // column 26, green
        expected = Expected(RowPattern, 1, led::clRed);
        for (int r = 1; r <= 7; ++r) expected.set(r, 26, led::clLime);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), expected);
        for (int i = 0; i < 77; ++i) form->Timer1Timer();  // the rest and the stopping tick
        QVERIFY(!form->Timer1->enabled());
        QCOMPARE(int(TestColumn), 1);
        QVERIFY(form->RunningLight1->running());
        TickAt(20);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 2, led::clLime));
    }

    // The lamp grid tells screen readers the characters in view at every step and the colour:
    // as the transfer's description of the same columns while the view holds one stretch of
    // the text, and both stretches, a space between, where the tape starts again in view.
    void descriptionFollows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("wrapColumn");  // 0-based tape column of the text's restart in view, or -1
        QTest::newRow("long, step 1") << LongText << 1 << -1;
        QTest::newRow("long, step 4: first cell half gone") << LongText << 4 << -1;
        QTest::newRow("long, step 5: first cell gone") << LongText << 5 << -1;
        QTest::newRow("long, step 138: last view without restart") << LongText << 138 << -1;
        QTest::newRow("long, step 200: end and start") << LongText << 200 << 200 - 240 + 102;
        QTest::newRow("long, step 234: dark cell, then start") << LongText << 234 << 234 - 240 + 102;
        QTest::newRow("long, 40 times round") << LongText << 240 * 40 + 7 << -1;
        QTest::newRow("short, step 10: end and start") << "ABCD" << 10 << 10 - 102 + 102;
        QTest::newRow("short, step 90: start only") << "ABCD" << 90 << 90 - 102 + 102;
    }

    void descriptionFollows()
    {
        QFETCH(QString, text);
        QFETCH(int, step);
        QFETCH(int, wrapColumn);
        // The transfer's description is older than two seconds when the running light starts.
        UseManualClock(0);
        Transfer(text.toLatin1().constData());
        now = 3000 * Ms;
        Click(form->BitBtn5);
        TickAt(3000 + 10.0 * step);
        const auto length = static_cast<long long>(RowPattern[0].size());
        const long long first = step % std::max(length + 6, 102LL);
        QString expected;
        if (wrapColumn < 0) {
            expected = ledtest::ReferenceLampDescription(MatrixSource, RowPattern, int(first + 1), LedColor);
        } else {
            // The stretch up to the text's end, then the one from its start.
            const QString end =
                first < length
                    ? Named(ledtest::ReferenceLampDescription(MatrixSource, RowPattern, int(first + 1), LedColor))
                    : QString();
            const QString start =
                Named(ledtest::ReferenceLampDescription(MatrixSource, RowPattern, wrapColumn - 101, LedColor));
            expected = QStringLiteral("\"%1\" in Rot").arg(end.isEmpty() ? start : end + QLatin1Char(' ') + start);
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(Description(), expected);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, std::uint64_t(step), led::clRed));
    }

    // The description's colour changes with the lamps', at the first step two seconds after
    // its last change, and says then what that step shows; the reset empties it at once.
    void descriptionColourAndReset()
    {
        UseManualClock(0);
        Transfer("ABCD");
        QCOMPARE(Description(), QStringLiteral("\"ABC\" in Rot"));
        now = 3000 * Ms;
        Click(form->BitBtn5);
        TickAt(3010);  // the first column of "A" enters on the right
        QCOMPARE(Description(), QStringLiteral("\"ABC A\" in Rot"));
        SpinnerUp();
        QCOMPARE(Description(), QStringLiteral("\"ABC A\" in Rot"));
        TickAt(3020);  // green lamps now, but the last change is 10 ms old
        QCOMPARE(Description(), QStringLiteral("\"ABC A\" in Rot"));
        TickAt(5009.9);
        QCOMPARE(Description(), QStringLiteral("\"ABC A\" in Rot"));
        TickAt(5010);  // step 201: the whole text near the left edge
        QCOMPARE(Description(), QString::fromUtf8("\"ABC\" in Grün"));
        TickAt(5100);
        QCOMPARE(Description(), QString::fromUtf8("\"ABC\" in Grün"));
        Click(form->BitBtn6);
        QCOMPARE(Description(), QString());
    }

    // At 10 ms a step, for twelve seconds: the description changes at most once in two
    // seconds (a screen reader speaks each change while the grid has the focus), and each
    // change says what the lamps show at that moment.
    void descriptionAtMostEveryTwoSeconds()
    {
        UseManualClock(0);
        Transfer(LongText);
        now = 3000 * Ms;
        Click(form->BitBtn5);
        QString last = Description();
        std::int64_t lastChange = 0;
        int changes = 0;
        for (int step = 1; step <= 1200; ++step) {
            TickAt(3000 + 10.0 * step);
            if (Description() == last) continue;
            ++changes;
            QVERIFY2(now - lastChange >= 2000 * Ms, qPrintable(QString::number(step)));
            lastChange = now;
            last = Description();
            std::string shown;
            led::RunningLightShown(led::TextCells(MatrixSource), RowPattern[0].size(), std::uint64_t(step), shown);
            QCOMPARE(last, led::DescribeShownCharacters(shown, LedColor));
        }
        QVERIFY(changes >= 5);
        QVERIFY(changes <= 6);
    }

    // The keyboard: Enter three times walks the road, the fourth starts the running light.
    void enterFourTimesStarts()
    {
        UseManualClock(0);
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->BitBtn5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!form->BitBtn5->isEnabled());
        QVERIFY(form->RunningLight1->running());
        TickAt(10);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, 1, led::clRed));
    }

    // Closing the window stops the running light; the lamps keep the last step.
    void closingStops()
    {
        Transfer(LongText);
        Click(form->BitBtn5);
        QTRY_VERIFY_WITH_TIMEOUT(form->RunningLight1->step() >= 3, 5000);
        Click(form->BitBtn3);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->RunningLight1->running());
        const std::uint64_t step = form->RunningLight1->step();
        // No further step in the span a 10 ms timer fires ten times in.
        QVERIFY(ledtest::LetTimerIntervalsPass(10, 10) >= 0);
        QCOMPARE(form->RunningLight1->step(), step);
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, step, led::clRed));
    }

    // The real timer at 10 ms against an independent clock: whenever we look, the lamps show
    // the step the running light last painted, and that step is the one the clock says, give
    // or take the ticks that a busy machine delays (never ahead of the clock).
    void realTimerFollowsTheClock()
    {
        Transfer(LongText);
        QElapsedTimer clock;
        clock.start();
        const qint64 earliest = clock.nsecsElapsed();
        Click(form->BitBtn5);
        const qint64 latest = clock.nsecsElapsed();
        std::uint64_t previous = 0;
        for (int look = 0; look < 8; ++look) {
            // Time is the subject: each look comes 60 ms by the clock after the one before at
            // least, and once a new step has been shown, however late a busy machine shows it.
            const qint64 lookedBefore = clock.nsecsElapsed();
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return clock.nsecsElapsed() - lookedBefore >= 60 * Ms && form->RunningLight1->step() > previous;
                },
                30000));
            const std::uint64_t step = form->RunningLight1->step();
            const qint64 at = clock.nsecsElapsed();
            QVERIFY2(std::int64_t(step) * 10 * Ms <= at - earliest,
                     qPrintable(QStringLiteral("step %1 after %2 ms").arg(step).arg((at - earliest) / Ms)));
            QVERIFY(step >= previous);
            previous = step;
            COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, step, led::clRed));
        }
        // 480 ms at least have passed since the latest start: the text has moved on by
        // roughly that many clock times, not by as many ticks as the machine managed.
        QVERIFY(clock.nsecsElapsed() - latest >= 480 * Ms);
        QVERIFY2(previous >= 20, qPrintable(QStringLiteral("only %1 steps in 480 ms").arg(previous)));
        // A held-up event loop: the first tick after it shows the step due by then.
        QSignalSpy steps(form->RunningLight1, &led::RunningLight::stepDue);
        QTest::qSleep(300);
        const qint64 heldUntil = clock.nsecsElapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!steps.isEmpty(), 5000);
        const quint64 first = steps.at(0).at(0).toULongLong();
        QVERIFY2(std::int64_t(first + 1) * 10 * Ms > heldUntil - latest,
                 qPrintable(QStringLiteral("step %1 after %2 ms").arg(first).arg((heldUntil - latest) / Ms)));
        COMPARE_LAMPS(SeenLamps(*form->GroupBox2), Expected(RowPattern, form->RunningLight1->step(), led::clRed));
    }
};

QTEST_MAIN(RunningLightWindowTest)
#include "running_light_test.moc"
