// The orders of clicks and timer ticks the window allows: every control clicked in every
// state of the road, a sweep running through a transfer, a reset, a colour change, a new
// clock time and the "Achtung" box, the window blocked behind that box, and the window
// closed in the middle of it all, down to the exit status of a whole program run.
//
// Clicks go to the window the way the window system delivers them (QTest on the QWindow),
// so a modal box blocks them as it blocks the user. One call of Timer1Timer() is one tick
// where the order matters more than the event loop; the real timer runs where the event
// loop is the point, with generous bounds.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "conversion/input_cleaning.h"
#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_color_grid.h"
#include "support/keys.h"
#include "support/reference.h"
#include "support/window_model.h"
#include "toolkit/memo.h"
#include "toolkit/timer.h"
#include "toolkit/up_down.h"
#include "ui/Unit1.h"
#include "ui/qt_german.h"
#include "window_test_support.h"

namespace {

using ledtest::RoadStep;
using ledtest::SeenLamps;

// What a user can click. The spinner has two arrows, the scroll bar is clicked on its
// right arrow.
enum class Target {
    BitBtn1,
    BitBtn2,
    BitBtn3,
    BitBtn4,
    BitBtn5,
    BitBtn6,
    Button1,
    Button2,
    Memo1,
    Memo2,
    Edit1,
    Edit2,
    SpinnerUp,
    SpinnerDown,
    ScrollArrow,
};

// What happens part way through a sweep.
enum class Interruption { Transfer, Reset, SpinnerToGreen, SecondTestClick, ClearMemos };

// What a user tries on the window while the message box is open.
enum class Attempt { Click, SpinnerUp, ScrollArrow, AltC, AltW, UpKey };

// What a handler does besides switching buttons.
enum class Work { Clean, Generate, Transfer, Start, Nothing, Reset, Clear, Close, Sweep, SpinUp, SpinDown, Scroll };

struct Switch {
    const char* control;
    bool on;
};

// What a click on each control does: the buttons it enables or disables, in order, and
// its other work.
struct Handler {
    Target target;
    const char* name;
    const char* control;  // object name of the widget that takes the click
    std::vector<Switch> switches;
    Work work;
};

const std::vector<Handler>& Handlers()
{
    static const std::vector<Handler> handlers{
        {Target::BitBtn1,
         "BitBtn1",
         "BitBtn1",
         {{"BitBtn1", false}, {"BitBtn2", true}, {"BitBtn6", true}},
         Work::Clean},
        {Target::BitBtn2, "BitBtn2", "BitBtn2", {{"BitBtn2", false}, {"BitBtn4", true}}, Work::Generate},
        {Target::BitBtn3, "BitBtn3", "BitBtn3", {}, Work::Close},
        {Target::BitBtn4,
         "BitBtn4",
         "BitBtn4",
         {{"Button1", false}, {"BitBtn4", false}, {"BitBtn5", true}},
         Work::Transfer},
        {Target::BitBtn5, "BitBtn5", "BitBtn5", {{"BitBtn5", false}}, Work::Start},
        {Target::BitBtn6,
         "BitBtn6",
         "BitBtn6",
         {{"Button1", true}, {"BitBtn1", true}, {"BitBtn2", false}, {"BitBtn4", false}, {"BitBtn6", false}},
         Work::Reset},
        {Target::Button1, "Button1", "Button1", {}, Work::Sweep},
        {Target::Button2, "Button2", "Button2", {}, Work::Clear},
        {Target::Memo1, "Memo1", "Memo1", {}, Work::Nothing},
        {Target::Memo2, "Memo2", "Memo2", {}, Work::Nothing},
        {Target::Edit1, "Edit1", "Edit1", {}, Work::Nothing},
        {Target::Edit2, "Edit2", "Edit2", {}, Work::Nothing},
        {Target::SpinnerUp, "spinner up", "UpDown1", {}, Work::SpinUp},
        {Target::SpinnerDown, "spinner down", "UpDown1", {}, Work::SpinDown},
        {Target::ScrollArrow, "scroll arrow", "ScrollBar1", {}, Work::Scroll},
    };
    return handlers;
}

const Handler& HandlerFor(Target target)
{
    for (const Handler& h : Handlers())
        if (h.target == target) return h;
    qFatal("no handler");
}

struct Step {
    RoadStep step;
    const char* name;
    std::vector<Target> road;  // the clicks that lead there from start-up
};

const std::vector<Step>& Steps()
{
    using T = Target;
    static const std::vector<Step> steps{
        {RoadStep::StartUp, "start-up", {}},
        {RoadStep::Clean, "clean", {T::BitBtn1}},
        {RoadStep::Generate, "generate", {T::BitBtn1, T::BitBtn2}},
        {RoadStep::Transfer, "transfer", {T::BitBtn1, T::BitBtn2, T::BitBtn4}},
        {RoadStep::Start, "start", {T::BitBtn1, T::BitBtn2, T::BitBtn4, T::BitBtn5}},
        {RoadStep::Reset, "reset", {T::BitBtn1, T::BitBtn2, T::BitBtn4, T::BitBtn5, T::BitBtn6}},
        {RoadStep::ResetBeforeStart, "reset before start", {T::BitBtn1, T::BitBtn2, T::BitBtn4, T::BitBtn6}},
    };
    return steps;
}

bool PatternLit(const led::RowPatterns& rows, int row, int column)
{
    const std::string& s = rows[std::size_t(row - 1)];
    return s.size() >= std::size_t(column) && s[std::size_t(column - 1)] == '1';
}

// The spinner's colours by position; 5 names none.
bool SpinnerColour(int position, QRgb& color, QString& name)
{
    switch (position) {
    case 1:
        color = led::clRed;
        name = QStringLiteral("Rot");
        return true;
    case 2:
        color = led::clLime;
        name = QString::fromUtf8("Grün");
        return true;
    case 3:
        color = led::clBlue;
        name = QStringLiteral("Blau");
        return true;
    case 4:
        color = led::clYellow;
        name = QStringLiteral("Gelb");
        return true;
    default: return false;
    }
}

// Everything a click can change that the user sees, plus the module-level state behind it.
struct Snapshot {
    std::map<QString, bool> enabled;
    std::string memo1, memo2;
    QString edit2;
    int spinner = 0;
    int scroll = 0;
    bool timerOn = false;
    int interval = 0;
    bool running = false;     // the running light
    bool hasPattern = false;  // the running light holds a transferred pattern
    bool visible = false;
    bool boxShown = false;
    led::LampColors lamps;
    QRgb ledColor = 0;
    int testColumn = 0;
    std::string cleanText;
    led::RowPatterns rows;
};

QStringList AllControls()
{
    return {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "Button1",
            "Button2", "Memo1",   "Memo2",   "Edit1",   "Edit2",   "UpDown1", "ScrollBar1"};
}

Snapshot Take(TForm1& form)
{
    Snapshot s;
    for (const QString& name : AllControls()) s.enabled[name] = form.findChild<QWidget*>(name)->isEnabled();
    s.memo1 = form.Memo1->text();
    s.memo2 = form.Memo2->text();
    s.edit2 = form.Edit2->text();
    s.spinner = form.UpDown1->position();
    s.scroll = form.ScrollBar1->value();
    s.timerOn = form.Timer1->enabled();
    s.interval = form.Timer1->interval();
    s.running = form.RunningLight1->running();
    s.hasPattern = form.RunningLight1->pattern() != nullptr;
    s.visible = form.isVisible();
    s.lamps = SeenLamps(*form.GroupBox2);
    s.ledColor = LedColor;
    s.testColumn = TestColumn;
    s.cleanText = CleanText;
    s.rows = RowPattern;
    return s;
}

// What a click on `handler`'s control turns `before` into, as Handlers() says. A click
// on a disabled control changes nothing.
Snapshot Expected(const Snapshot& before, const Handler& handler)
{
    Snapshot after = before;
    if (!before.enabled.at(QString::fromLatin1(handler.control))) return after;
    for (const Switch& s : handler.switches) after.enabled[QString::fromLatin1(s.control)] = s.on;
    switch (handler.work) {
    case Work::Clean:
        if (before.memo1.empty()) {
            after.boxShown = true;
        } else {
            after.cleanText = led::CleanInputText(before.memo1);
            after.memo2 = after.cleanText;
        }
        break;
    case Work::Generate: after.rows = led::BuildRowPatterns(before.memo2); break;
    case Work::Transfer:
        after.lamps = ledtest::ReferenceLampColors(before.rows, before.ledColor);
        after.hasPattern = true;
        break;
    case Work::Start: after.running = before.hasPattern; break;
    case Work::Nothing: break;
    case Work::Reset:
        after.memo1.clear();
        after.memo2.clear();
        after.lamps = led::LampColors();
        after.running = false;
        after.hasPattern = false;
        break;
    case Work::Clear:
        after.memo1.clear();
        after.memo2.clear();
        break;
    case Work::Close:
        after.visible = false;
        after.running = false;
        break;
    case Work::Sweep: after.timerOn = true; break;
    case Work::SpinUp:
    case Work::SpinDown: {
        after.spinner = qBound(1, before.spinner + (handler.work == Work::SpinUp ? 1 : -1), 5);
        QRgb color = 0;
        QString name;
        if (after.spinner != before.spinner && SpinnerColour(after.spinner, color, name)) {
            after.ledColor = color;
            after.edit2 = name;
        }
        break;
    }
    case Work::Scroll:
        after.scroll = qMin(before.scroll + 1, 1000);
        if (after.scroll != before.scroll) after.interval = after.scroll;
        break;
    }
    return after;
}

void CompareSnapshots(const Snapshot& seen, const Snapshot& expected)
{
    for (const auto& [name, on] : expected.enabled)
        QVERIFY2(seen.enabled.at(name) == on, qPrintable(name + (on ? " should be enabled" : " should be disabled")));
    QCOMPARE(seen.memo1, expected.memo1);
    QCOMPARE(seen.memo2, expected.memo2);
    QCOMPARE(seen.edit2, expected.edit2);
    QCOMPARE(seen.spinner, expected.spinner);
    QCOMPARE(seen.scroll, expected.scroll);
    QCOMPARE(seen.timerOn, expected.timerOn);
    QCOMPARE(seen.interval, expected.interval);
    QCOMPARE(seen.running, expected.running);
    QCOMPARE(seen.hasPattern, expected.hasPattern);
    QCOMPARE(seen.visible, expected.visible);
    QCOMPARE(seen.boxShown, expected.boxShown);
    QVERIFY2(seen.lamps == expected.lamps, qPrintable(ledtest::DescribeLampDifference(seen.lamps, expected.lamps)));
    QCOMPARE(seen.ledColor, expected.ledColor);
    QCOMPARE(seen.testColumn, expected.testColumn);
    QCOMPARE(seen.cleanText, expected.cleanText);
    QCOMPARE(seen.rows, expected.rows);
}

}  // namespace

class InterleavingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;

    // A mouse click as the window system delivers it: to the window, at a point of `w`.
    void UserClick(QWidget* w, QPoint at = QPoint(-1, -1))
    {
        if (at == QPoint(-1, -1)) at = w->rect().center();
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, w->mapTo(form.get(), at));
    }

    void UserClick(Target target)
    {
        switch (target) {
        case Target::SpinnerUp:
            UserClick(form->UpDown1, {form->UpDown1->width() / 2, form->UpDown1->height() / 4});
            return;
        case Target::SpinnerDown:
            UserClick(form->UpDown1, {form->UpDown1->width() / 2, form->UpDown1->height() * 3 / 4});
            return;
        case Target::ScrollArrow:
            UserClick(form->ScrollBar1, {form->ScrollBar1->width() - 4, form->ScrollBar1->height() / 2});
            return;
        default: UserClick(form->findChild<QWidget*>(QString::fromLatin1(HandlerFor(target).control)));
        }
    }

    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) form->Timer1Timer();
    }

    void CheckEnabledStates(RoadStep step, const QByteArray& where)
    {
        const QString difference = ledtest::EnabledStateDifference(*form, step);
        QVERIFY2(difference.isEmpty(), where + ": " + difference.toUtf8());
    }

    // Starts a process of the helper program for `scenario` and waits for it to end.
    struct Run {
        bool finished = false;
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QMap<QString, QString> said;
        QByteArray errors;
    };

    Run RunScenario(const QString& scenario)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LED_CLOSE_SCENARIO_PATH), {scenario});
        Run run;
        if (!process.waitForStarted(10000)) return run;
        run.finished = process.waitForFinished(60000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        run.status = process.exitStatus();
        run.code = process.exitCode();
        run.errors = process.readAllStandardError();
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0) run.said.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return run;
    }

private slots:
    void initTestCase() { led::InstallGermanQtStrings(*QCoreApplication::instance()); }

    void init() { ShowFreshForm(form); }

    void cleanup()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        form.reset();
        QVERIFY(LampGrid == nullptr);
    }

    // Every state of the road, reached by clicking along it, and in each a click on every
    // control: enabled ones do what Handlers() says and nothing more, disabled ones do
    // nothing at all.
    void clickInEveryState_data()
    {
        QTest::addColumn<std::size_t>("step");  // index into Steps()
        QTest::addColumn<Target>("target");
        for (std::size_t i = 0; i < Steps().size(); ++i)
            for (const Handler& handler : Handlers())
                QTest::addRow("%s / %s", Steps()[i].name, handler.name) << i << handler.target;
    }

    void clickInEveryState()
    {
        QFETCH(std::size_t, step);
        QFETCH(Target, target);
        const Step& road = Steps().at(step);
        // The running light's clock stands still: its lamps change only by the clicks.
        form->RunningLight1->setClock([] { return std::int64_t{0}; });
        for (Target t : road.road) UserClick(t);
        CheckEnabledStates(road.step, road.name);
        if (QTest::currentTestFailed()) return;

        const Snapshot before = Take(*form);
        bool boxShown = false;
        WhenModalOpens(form.get(), [&](QWidget* box) {
            boxShown = qobject_cast<QMessageBox*>(box) != nullptr;
            ledtest::PressKeyIn(box, Qt::Key_Return);
        });
        UserClick(target);
        Snapshot after = Take(*form);
        after.boxShown = boxShown;
        CompareSnapshots(after, Expected(before, HandlerFor(target)));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        form->Timer1->setEnabled(false);
    }

    // A sweep, and something else happening part way through it. The sweep goes on over
    // whatever the other action painted and stops by itself after its 103rd tick.
    void sweepInterrupted_data()
    {
        QTest::addColumn<Interruption>("action");
        QTest::addColumn<bool>("realTimer");
        const std::pair<const char*, Interruption> actions[] = {
            {"transfer", Interruption::Transfer},
            {"reset", Interruption::Reset},
            {"spinner to green", Interruption::SpinnerToGreen},
            {"second test click", Interruption::SecondTestClick},
            {"clear memos", Interruption::ClearMemos},
        };
        for (bool real : {false, true}) {
            const char* how = real ? "real timer" : "ticks";
            for (const auto& [name, action] : actions) QTest::addRow("%s, %s", name, how) << action << real;
        }
    }

    void sweepInterrupted()
    {
        QFETCH(Interruption, action);
        QFETCH(bool, realTimer);
        // Open the step the action needs while Button1 is still enabled.
        if (action == Interruption::Transfer) {
            UserClick(form->BitBtn1);
            UserClick(form->BitBtn2);
        } else if (action == Interruption::Reset) {
            UserClick(form->BitBtn1);
        }
        UserClick(form->Button1);
        QVERIFY(form->Timer1->enabled());
        QCOMPARE(int(TestColumn), 1);

        constexpr int sweptFirst = 40;
        if (realTimer)
            QTRY_VERIFY_WITH_TIMEOUT(TestColumn > sweptFirst, 10000);
        else
            Tick(sweptFirst);

        // A tick may land while the click is handled: columns up to `before` were lit
        // before the action, columns after `after` after it; those in between are either.
        const int before = TestColumn - 1;
        switch (action) {
        case Interruption::Transfer: UserClick(form->BitBtn4); break;
        case Interruption::Reset: UserClick(form->BitBtn6); break;
        case Interruption::SpinnerToGreen:
            UserClick(Target::SpinnerUp);
            QCOMPARE(form->Edit2->text(), QString::fromUtf8("Grün"));
            break;
        case Interruption::SecondTestClick: UserClick(form->Button1); break;
        case Interruption::ClearMemos: UserClick(form->Button2); break;
        }
        const int after = TestColumn - 1;
        QVERIFY2(form->Timer1->enabled(), "the action stopped the sweep");
        QVERIFY(before >= sweptFirst && after >= before);

        if (realTimer) {
            QTRY_VERIFY_WITH_TIMEOUT(!form->Timer1->enabled(), 15000);
        } else {
            Tick(102 - after);
            QVERIFY2(form->Timer1->enabled(), "the sweep stopped before its last tick");
            QCOMPARE(int(TestColumn), 103);
            Tick();
        }
        QVERIFY(!form->Timer1->enabled());
        QCOMPARE(int(TestColumn), 1);

        // The colours: the action's own below, the sweep's above.
        const bool transfer = action == Interruption::Transfer;
        const bool reset = action == Interruption::Reset;
        const QRgb sweepAfter = action == Interruption::SpinnerToGreen ? led::clLime : led::clRed;
        led::LampColors expected;
        for (int c = 1; c <= led::LampColors::Columns; ++c)
            for (int r = 1; r <= led::LampColors::Rows; ++r) {
                QRgb color = sweepAfter;
                if (c <= before)
                    color = transfer ? (PatternLit(RowPattern, r, c) ? led::clRed : led::LampOffColor)
                            : reset  ? led::LampOffColor
                                     : led::clRed;
                expected.set(r, c, color);
            }
        led::LampColors seen = SeenLamps(*form->GroupBox2);
        for (int c = before + 1; c <= after; ++c)
            for (int r = 1; r <= led::LampColors::Rows; ++r) expected.set(r, c, seen.at(r, c));
        QVERIFY2(seen == expected, qPrintable(ledtest::DescribeLampDifference(seen, expected)));
        if (transfer) {
            int darkenedBySweepColumns = 0;
            for (int c = 1; c <= before; ++c)
                for (int r = 1; r <= led::LampColors::Rows; ++r)
                    darkenedBySweepColumns += !PatternLit(RowPattern, r, c);
            QVERIFY2(darkenedBySweepColumns > 0, "the transfer turned no swept lamp off");
        }
    }

    // A new clock time in the middle of a sweep: the interval changes at once, the next
    // tick waits for the full new interval, and the sweep goes on.
    void scrollBarDuringSweep()
    {
        UserClick(form->Button1);
        QTRY_VERIFY_WITH_TIMEOUT(TestColumn > 5, 10000);
        form->ScrollBar1->setFocus();
        // Time is the subject: the first tick after the change comes when the full new
        // interval has passed, measured from before the key (a coarse timer fires up to 5 % early).
        QElapsedTimer sinceChange;
        qint64 firstTickMs = -1;
        const QMetaObject::Connection tickTime = QObject::connect(form->Timer1, &led::Timer::timeout, [&] {
            if (firstTickMs < 0) firstTickMs = sinceChange.elapsed();
        });
        sinceChange.start();
        QTest::keyClick(form->ScrollBar1, Qt::Key_End);
        QCOMPARE(form->ScrollBar1->value(), 1000);
        QCOMPARE(form->Timer1->interval(), 1000);
        QVERIFY(form->Timer1->enabled());
        const int column = TestColumn;
        QTRY_VERIFY_WITH_TIMEOUT(int(TestColumn) > column, 30000);
        QObject::disconnect(tickTime);
        QVERIFY2(firstTickMs >= 900, qPrintable(QStringLiteral("first tick %1 ms after the change").arg(firstTickMs)));
        QVERIFY(form->Timer1->enabled());
        // Back to the fastest clock time: the sweep finishes, every lamp lit.
        QTest::keyClick(form->ScrollBar1, Qt::Key_Home);
        QCOMPARE(form->Timer1->interval(), 10);
        QTRY_VERIFY_WITH_TIMEOUT(!form->Timer1->enabled(), 15000);
        QCOMPARE(SeenLamps(*form->GroupBox2), led::LampColors(led::clRed));
    }

    // The spinner at its ends: no click event where the position cannot move, no wrap.
    void spinnerEnds_data()
    {
        QTest::addColumn<QString>("clicks");  // u = up arrow, d = down arrow
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("down at 1") << "dd" << 1 << 0 << "Rot" << led::clRed;
        QTest::newRow("up to 5") << "uuuu" << 5 << 4 << "Gelb" << led::clYellow;
        QTest::newRow("up at 5, no wrap") << "uuuuuu" << 5 << 4 << "Gelb" << led::clYellow;
        QTest::newRow("5 back to 4") << "uuuud" << 4 << 5 << "Gelb" << led::clYellow;
        QTest::newRow("5 back to 3") << "uuuudd" << 3 << 6 << "Blau" << led::clBlue;
        QTest::newRow("5 down to 1, then down") << "uuuudddddd" << 1 << 8 << "Rot" << led::clRed;
    }

    void spinnerEnds()
    {
        QFETCH(QString, clicks);
        QFETCH(int, position);
        QFETCH(int, events);
        QFETCH(QString, name);
        QFETCH(QRgb, color);
        QSignalSpy spy(form->UpDown1, &led::UpDown::clicked);
        for (const QChar c : clicks) UserClick(c == QLatin1Char('u') ? Target::SpinnerUp : Target::SpinnerDown);
        QCOMPARE(form->UpDown1->position(), position);
        QCOMPARE(int(spy.count()), events);
        QCOMPARE(form->Edit2->text(), name);
        QCOMPARE(LedColor, color);
        // The colour is the one new lamps get.
        UserClick(form->Button1);
        Tick();
        const led::LampColors seen = SeenLamps(*form->GroupBox2);
        for (int r = 1; r <= 7; ++r) QCOMPARE(seen.at(r, 1), color);
        QCOMPARE(seen.at(1, 2), led::LampOffColor);
        form->Timer1->setEnabled(false);
    }

    // A sweep at 10 ms goes on behind the "Achtung" box: ticks arrive inside the box's own
    // loop while the clean handler waits, the lamps they light show, and Enter in the box
    // closes it without clicking the window's default button.
    void sweepBehindMessageBox()
    {
        form->Memo1->clear();
        form->Memo2->setText("vorher");
        UserClick(form->Button1);
        bool handlerReturned = false;
        bool boxOpen = false;
        int atOpen = 0;
        int beforeEnter = 0;
        bool litBehindBox = true;
        bool closedByEnter = false;
        bool reachedMiddle = false;
        WhenModalOpens(form.get(), [&](QWidget* box) {
            boxOpen = qobject_cast<QMessageBox*>(box) != nullptr && !handlerReturned;
            atOpen = TestColumn;
            reachedMiddle = QTest::qWaitFor([] { return TestColumn >= 20 && TestColumn <= 102; }, 10000);
            beforeEnter = TestColumn;
            const led::LampColors seen = SeenLamps(*form->GroupBox2);
            for (int c = 1; c < beforeEnter - 1; ++c) litBehindBox = litBehindBox && seen.at(4, c) == led::clRed;
            QPointer<QWidget> guard(box);
            ledtest::PressKeyIn(box, Qt::Key_Return);
            closedByEnter = QTest::qWaitFor([&] { return guard.isNull() || !guard->isVisible(); }, 2000);
        });
        UserClick(form->BitBtn1);
        handlerReturned = true;
        QVERIFY(boxOpen);
        QVERIFY2(reachedMiddle, "the sweep did not reach column 20 behind the box");
        QVERIFY2(beforeEnter > atOpen + 5,
                 qPrintable(QStringLiteral("column %1 at open, %2 before Enter").arg(atOpen).arg(beforeEnter)));
        QVERIFY(litBehindBox);
        QVERIFY(closedByEnter);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // Enter went to the box alone: generate is still the open step, nothing rendered.
        CheckEnabledStates(RoadStep::Clean, "after the box");
        QCOMPARE(form->Memo2->text(), std::string("vorher"));
        for (const std::string& row : RowPattern) QVERIFY(row.empty());
        QVERIFY(form->Timer1->enabled() || TestColumn == 1);
        QTRY_VERIFY_WITH_TIMEOUT(!form->Timer1->enabled(), 15000);
        QCOMPARE(SeenLamps(*form->GroupBox2), led::LampColors(led::clRed));
    }

    // While the box is open the window takes no click and no key: each attempt leaves
    // everything as it was and the box open; Enter then closes the box.
    void windowBlockedBehindBox_data()
    {
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<QString>("control");  // the control clicked, for Attempt::Click
        for (const char* control : {"Button1", "BitBtn2", "BitBtn6", "Button2", "BitBtn3", "Memo1"})
            QTest::newRow(control) << Attempt::Click << QString::fromLatin1(control);
        QTest::newRow("spinner up") << Attempt::SpinnerUp << QString();
        QTest::newRow("scroll arrow") << Attempt::ScrollArrow << QString();
        QTest::newRow("Alt+C") << Attempt::AltC << QString();
        QTest::newRow("Alt+W") << Attempt::AltW << QString();
        QTest::newRow("Up key") << Attempt::UpKey << QString();
    }

    void windowBlockedBehindBox()
    {
        QFETCH(Attempt, attempt);
        QFETCH(QString, control);
        form->Memo1->clear();
        form->Memo2->setText("vorher");
        bool tried = false;
        bool unchanged = false;
        bool stillOpen = false;
        QString difference;
        WhenModalOpens(form.get(), [&](QWidget* box) {
            const Snapshot before = Take(*form);
            switch (attempt) {
            case Attempt::Click: UserClick(form->findChild<QWidget*>(control)); break;
            case Attempt::SpinnerUp: UserClick(Target::SpinnerUp); break;
            case Attempt::ScrollArrow: UserClick(Target::ScrollArrow); break;
            case Attempt::AltC: ledtest::PressKeyIn(box, Qt::Key_C, Qt::AltModifier); break;
            case Attempt::AltW: ledtest::PressKeyIn(box, Qt::Key_W, Qt::AltModifier); break;
            case Attempt::UpKey: ledtest::PressKeyIn(box, Qt::Key_Up); break;
            }
            // An access key clicks about 100 ms after the key: a reference timer marks twice
            // that, then the queue is drained.
            QVERIFY(ledtest::LetTimerIntervalsPass(100, 2) >= 0);
            tried = true;
            const Snapshot after = Take(*form);
            unchanged = after.enabled == before.enabled && after.memo1 == before.memo1 && after.memo2 == before.memo2 &&
                        after.edit2 == before.edit2 && after.spinner == before.spinner &&
                        after.scroll == before.scroll && after.timerOn == before.timerOn &&
                        after.interval == before.interval && after.visible == before.visible &&
                        after.lamps == before.lamps && after.rows == before.rows;
            if (!unchanged) difference = QStringLiteral("the window reacted");
            stillOpen = QApplication::activeModalWidget() == box && box->isVisible();
            if (stillOpen) ledtest::PressKeyIn(box, Qt::Key_Return);
        });
        UserClick(form->BitBtn1);
        QVERIFY(tried);
        QVERIFY2(unchanged, qPrintable(difference));
        QVERIFY(stillOpen);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(form->isVisible());
        CheckEnabledStates(RoadStep::Clean, "after the box");
        QCOMPARE(form->Memo2->text(), std::string("vorher"));
    }

    // Closing the window mid-sweep hides it; destroying it with the timer still enabled
    // takes the timer along: no later tick reaches the destroyed lamps.
    void closeAndDestroyDuringSweep()
    {
        UserClick(form->Button1);
        QTRY_VERIFY_WITH_TIMEOUT(TestColumn > 5, 10000);
        UserClick(form->BitBtn3);
        QVERIFY(!form->isVisible());
        // The hidden window's sweep keeps ticking: three more ticks at its interval.
        const int interval = form->Timer1->interval();
        QSignalSpy ticks(form->Timer1, &led::Timer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 30000);
        QVERIFY(form->Timer1->enabled());
        form.reset();
        QVERIFY(LampGrid == nullptr);
        const int column = TestColumn;
        // No tick after the destruction: a reference timer at the sweep's interval fires ten times.
        QVERIFY(ledtest::LetTimerIntervalsPass(interval, 10) >= 0);
        QCOMPARE(int(TestColumn), column);
    }

    // Closing the window while the box is open (by a call to close(): the user cannot reach
    // the blocked window) must not break anything. Without a running application loop no
    // quit follows, so the box stays until answered; Enter closes it, the clean handler
    // returns, and the window can be destroyed with the sweep still enabled. How a whole
    // program ends that way is checked by programExit.
    void closeWhileBoxOpen()
    {
        form->Memo1->clear();
        UserClick(form->Button1);
        bool answered = false;
        WhenModalOpens(form.get(), [&](QWidget* box) {
            QPointer<QWidget> guard(box);
            QVERIFY(ledtest::DrainPostedEvents());  // the box shown and settled
            form->close();
            QVERIFY(ledtest::DrainPostedEvents());  // what the close posted delivered
            if (guard && guard->isVisible()) ledtest::PressKeyIn(box, Qt::Key_Return);
            answered = QTest::qWaitFor([&] { return guard.isNull() || !guard->isVisible(); }, 2000);
        });
        UserClick(form->BitBtn1);
        QVERIFY(answered);
        QVERIFY(!form->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        CheckEnabledStates(RoadStep::Clean, "after the box");
        QVERIFY(form->Timer1->enabled());
        // The sweep goes on behind the closed window: three more ticks at its interval.
        const int interval = form->Timer1->interval();
        QSignalSpy ticks(form->Timer1, &led::Timer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 30000);
        form.reset();
        QVERIFY(LampGrid == nullptr);
        // Ten spans of the sweep's interval with no window: no tick reaches it.
        QVERIFY(ledtest::LetTimerIntervalsPass(interval, 10) >= 0);
    }

    // A whole program run ended by closing the window mid-sweep or behind the box exits
    // normally with status 0. Behind the box, the closed main window quits the running
    // application, which closes the box and ends its loop, so the clean handler returns
    // and exec() after it.
    void programExit_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("expected");  // lines the run must print
        QTest::newRow("close button during sweep")
            << "sweep-close-button" << QStringList{"main-visible-after-close=0", "exec-returned=0"};
        QTest::newRow("close command during sweep")
            << "sweep-close-command" << QStringList{"main-visible-after-close=0", "exec-returned=0"};
        QTest::newRow("close button while the running light runs")
            << "running-close-button"
            << QStringList{"running-before-close=1",     "steps-before-close-ok=1", "running-after-close=0",
                           "main-visible-after-close=0", "exec-returned=0",         "running-at-exit=0"};
        QTest::newRow("close command while the running light runs")
            << "running-close-command"
            << QStringList{"running-before-close=1",     "steps-before-close-ok=1", "running-after-close=0",
                           "main-visible-after-close=0", "exec-returned=0",         "running-at-exit=0"};
        QTest::newRow("close command while box open")
            << "box-close-command"
            << QStringList{"box-open=1", "main-visible-after-close=0", "box-open-after-close=0", "exec-returned=0"};
        QTest::newRow("close() while box open")
            << "box-close-program"
            << QStringList{"box-open=1", "main-visible-after-close=0", "box-open-after-close=0", "exec-returned=0"};
        QTest::newRow("Enter closes box, then close command")
            << "box-enter-then-close"
            << QStringList{"box-open=1", "sweep-went-on-behind-box=1", "modal-open-before-close=0",
                           "main-visible-after-close=0", "exec-returned=0"};
    }

    void programExit()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, expected);
        const Run run = RunScenario(scenario);
        QVERIFY2(run.finished, qPrintable(QStringLiteral("the program did not end; it said: ") +
                                          QStringList(run.said.keys()).join(QLatin1Char(' '))));
        QVERIFY2(!run.said.contains(QStringLiteral("watchdog")),
                 qPrintable(QStringLiteral("the program hung: main visible %1, box open %2")
                                .arg(run.said.value(QStringLiteral("watchdog-main-visible")),
                                     run.said.value(QStringLiteral("watchdog-modal-open")))));
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 0);
        QCOMPARE(run.said.value(QStringLiteral("sweep-started")), QStringLiteral("1"));
        QCOMPARE(run.said.value(QStringLiteral("lamp-grid-cleared")), QStringLiteral("1"));
        for (const QString& line : expected) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            QCOMPARE(key + QLatin1Char('=') + run.said.value(key, QStringLiteral("(missing)")), line);
        }
    }
};

QTEST_MAIN(InterleavingTest)
#include "interleaving_test.moc"
