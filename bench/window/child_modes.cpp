#include "child_modes.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "app/program.h"

#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "support/text_generators.h"
#include "support/window_model.h"
#include "toolkit/cp1252.h"
#include "toolkit/memo.h"
#include "ui/Unit1.h"

namespace windowbench {

namespace {

using ledtest::PaintWatch;
using ledtest::TextKind;

// The bare reference for start-up: a window with one label, shown and painted, in a fresh
// process (FirstPaintBareMode).
int RunFirstPaintBare(Clock::time_point mainStart, double appMs)
{
    QWidget window;
    window.resize(DesignedFrameGeometry.size());
    auto* label = new QLabel(QStringLiteral("35-DOT LED-Lauflicht-Matrix"), &window);
    label->move(8, 8);
    PaintWatch watch({&window, label});
    window.show();
    watch.processEventsUntilAllPainted(mainStart);
    std::printf("app_ms=%.3f since_main_ms=%.3f\n", appMs, MsSince(mainStart));
    std::fflush(stdout);
    return 0;
}

// Transfer clicks in a fresh window whose device pixel ratio is the given scale (TransferAtScaleMode,
// started with QT_SCALE_FACTOR): a short text cleaned and
// generated, then the lamps reset and the pattern transferred, until painted, 40 times.
int RunTransferAtScale()
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    Settle(form);
    form.Memo1->setText(ledtest::MakeText(TextKind::ProseLines, 1'000));
    Settle(form);
    if (ClickClean(form) < 0 || ClickGenerate(form) < 0) return 1;
    Settle(form);
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        led::ResetLamps(*LampGrid);
        ledtest::SetRoadButtons(form, ledtest::RoadStep::Generate);
        Settle(form);
        const double ms = ClickTransfer(form);
        if (ms < 0) return 1;
        times.push_back(ms);
    }
    const double first = times.front();
    times.erase(times.begin());
    std::sort(times.begin(), times.end());
    std::printf("dpr=%.2f first_ms=%.3f warm_median_ms=%.3f warm_min_ms=%.3f\n", form.devicePixelRatioF(), first,
                times[times.size() / 2], times.front());
    std::fflush(stdout);
    return 0;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of one run of the event loop, in per cent of one core, three runs of five
// seconds each: "dpr=... cpu_pct_one_core_median=... _min=... _max=...".
template <typename Start, typename Stop>
std::vector<double> CpuOfRuns(Start start, Stop stop)
{
    std::vector<double> cpu;
    for (int run = 0; run < 3; ++run) {
        start();
        QEventLoop loop;
        QTimer::singleShot(5'000, &loop, &QEventLoop::quit);
        const double cpuBefore = CpuSeconds();
        const Clock::time_point begin = Clock::now();
        loop.exec();
        const double wallMs = MsSince(begin);
        cpu.push_back(100.0 * (CpuSeconds() - cpuBefore) * 1000.0 / wallMs);
        stop();
    }
    std::sort(cpu.begin(), cpu.end());
    return cpu;
}

// A plain widget that fills what it is asked to paint with one of two colours, by turns.
class FloorWidget : public QWidget {
public:
    using QWidget::QWidget;
    bool lit = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), lit ? QColor(Qt::red) : QColor(Qt::lightGray));
    }
};

// RepaintFloorMode: the bare window of the designed size, the widget where the lamps are, and
// the column that comes in at their right repainted at once every 10 ms, as a step does.
int RunRepaintFloor()
{
    QWidget window;
    window.resize(DesignedFrameGeometry.size());
    auto* lamps = new FloorWidget(&window);
    lamps->setAttribute(Qt::WA_OpaquePaintEvent);
    // Where the lamps are in the designed window: the "Lauflicht" group box at (8, 328).
    using Grid = led::LampGridWidget;
    lamps->setGeometry(QRect(Grid::lampRectInGroupBox(1, 1).topLeft(),
                             Grid::lampRectInGroupBox(Grid::Rows, Grid::Columns).bottomRight())
                           .translated(8, 328));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    Settle(window);
    const int pitch = led::LampGridWidget::Pitch;
    const QRect column(lamps->width() - pitch, 0, pitch, lamps->height());
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        lamps->lit = !lamps->lit;
        lamps->repaint(column);
    });
    const std::vector<double> cpu = CpuOfRuns([&] { timer.start(10); },
                                              [&] {
                                                  timer.stop();
                                                  Settle(window);
                                              });
    std::printf("dpr=%.2f cpu_pct_one_core_median=%.3f cpu_pct_one_core_min=%.3f cpu_pct_one_core_max=%.3f\n",
                window.devicePixelRatioF(), cpu[1], cpu.front(), cpu.back());
    std::fflush(stdout);
    return 0;
}

// The running light at 10 ms in a fresh window, as a user starts it (RunningLightMode, started
// with QT_SCALE_FACTOR): a short text cleaned, generated and transferred by the buttons, then
// "Lauflicht starten" clicked; three runs of five seconds, each the CPU time of the whole
// process over the run in per cent of one core.
int RunRunningLight()
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    Settle(form);
    form.ScrollBar1->setValue(10);
    form.Memo1->setText(std::string("LAUFLICHT 0123ABC!"));
    if (ClickClean(form) < 0 || ClickGenerate(form) < 0) return 1;
    double steps = 0;
    bool transferred = true;
    const std::vector<double> cpu = CpuOfRuns(
        [&] {
            led::ResetLamps(*LampGrid);
            ledtest::SetRoadButtons(form, ledtest::RoadStep::Generate);
            Settle(form);
            transferred = transferred && ClickTransfer(form) >= 0;
            QTest::mouseClick(form.BitBtn5, Qt::LeftButton);
        },
        [&] {
            steps += static_cast<double>(form.RunningLight1->step());
            form.RunningLight1->stop();
            Settle(form);
        });
    if (!transferred) return 1;
    std::printf(
        "dpr=%.2f cpu_pct_one_core_median=%.3f cpu_pct_one_core_min=%.3f cpu_pct_one_core_max=%.3f "
        "steps_per_run=%.0f\n",
        form.devicePixelRatioF(), cpu[1], cpu.front(), cpu.back(), steps / 3);
    std::fflush(stdout);
    return 0;
}

struct Memory {
    double hwmKb = 0;
    double rssKb = 0;
};

Memory ReadMemory()
{
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string key;
    double value = 0;
    std::string unit;
    while (status >> key) {
        if (key == "VmHWM:" && status >> value >> unit)
            m.hwmKb = value;
        else if (key == "VmRSS:" && status >> value >> unit)
            m.rssKb = value;
    }
    return m;
}

// Roads in this fresh process, RoadMemoryMode: the text set into Memo1, one
// keystroke at its end, clean, generate, transfer; the second road starts with a reset, as
// a user's next text would. Prints the peak and the current resident size after the
// window was shown and after each step, in KiB, as name=value pairs.
int RunRoadsForMemory(TextKind kind, std::size_t chars, int roads, bool paste)
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    Settle(form);
    auto report = [](const std::string& stage) {
        const Memory m = ReadMemory();
        std::printf("%s_hwm_kb=%.0f %s_rss_kb=%.0f ", stage.c_str(), m.hwmKb, stage.c_str(), m.rssKb);
    };
    report("base");
    for (int road = 1; road <= roads; ++road) {
        const std::string n = std::to_string(road);
        if (road > 1) {
            if (TimeUntilPainted([&form] { QTest::mouseClick(form.BitBtn6, Qt::LeftButton); }, {form.BitBtn1}) < 0)
                return 1;
            report("reset" + n);
        }
        if (paste) {
            // As from another program: the clipboard holds the text, Ctrl+V pastes it; the
            // clipboard is emptied afterwards, as a desktop's would live in that program.
            QApplication::clipboard()->setText(led::FromWindows1252(ledtest::MakeText(kind, chars)));
            form.Memo1->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(form.Memo1, Qt::Key_V, Qt::ControlModifier);
            QApplication::clipboard()->clear();
        } else {
            std::string text = ledtest::MakeText(kind, chars);
            form.Memo1->setText(text);
        }
        Settle(form);
        report("set" + n);
        PlaceCursor(form.Memo1, true);
        Settle(form);
        if (TypeIntoMemo1(form) < 0) return 1;
        report("key" + n);
        if (ClickClean(form) < 0) return 1;
        report("clean" + n);
        if (ClickGenerate(form) < 0) return 1;
        report("generate" + n);
        if (ClickTransfer(form) < 0) return 1;
        report("transfer" + n);
    }
    std::printf("cells=%zu\n", RowPattern[0].size() / 6);
    std::fflush(stdout);
    return 0;
}

}  // namespace

namespace {

// Notes when the lamps and Memo1 have both been painted (the window's content covers the
// window itself, which then paints nothing; all of it is painted in one pass, flushed at
// its end), and reports it before
// anything else that the event loop has queued, which includes what the program leaves
// until after its first paint; reports that too, in the same line, and ends the event loop.
class FirstPaintReport : public QObject {
public:
    FirstPaintReport(TForm1& form, Clock::time_point mainStart)
        : QObject(&form), widgets_{LampGrid, form.Memo1->viewport()}, mainStart_(mainStart)
    {
        for (QWidget* w : widgets_) w->installEventFilter(this);
    }
    bool painted() const { return paintMs_ >= 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && seen_.size() < widgets_.size()) {
            for (QWidget* w : widgets_)
                if (w == watched && std::find(seen_.begin(), seen_.end(), w) == seen_.end()) seen_.push_back(w);
            if (seen_.size() == widgets_.size())
                QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return false;
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) return QObject::event(event);
        paintMs_ = MsSince(mainStart_);
        QTimer::singleShot(0, this, [this] {
            std::printf("since_main_ms=%.3f after_first_paint_ms=%.3f icon=%d\n", paintMs_, MsSince(mainStart_),
                        QApplication::windowIcon().isNull() ? 0 : 1);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return true;
    }

private:
    std::vector<QWidget*> widgets_;
    std::vector<QWidget*> seen_;
    Clock::time_point mainStart_;
    double paintMs_ = -1;
};

}  // namespace

int RunFirstPaint(int& argc, char** argv, Clock::time_point mainStart)
{
    // The program's own steps from main() on, watched from just before its window is shown.
    FirstPaintReport* report = nullptr;
    bool painted = false;
    QTimer giveUp;
    const int status = led::RunProgram(argc, argv, [&](TForm1& form) {
        report = new FirstPaintReport(form, mainStart);
        QObject::connect(&form, &QObject::destroyed, [&] { painted = report->painted(); });
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit);
        giveUp.start(static_cast<int>(ledtest::GiveUpMs));
    });
    return painted ? status : 1;
}

std::optional<int> RunChildMode(const std::vector<std::string>& arguments, Clock::time_point mainStart, double appMs)
{
    const auto argument = [&arguments](std::size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    const std::string mode = argument(1);
    if (mode == FirstPaintBareMode) return RunFirstPaintBare(mainStart, appMs);
    if (mode == TransferAtScaleMode) return RunTransferAtScale();
    if (mode == RunningLightMode) return RunRunningLight();
    if (mode == RepaintFloorMode) return RunRepaintFloor();
    if (mode == RoadMemoryMode) {
        const std::optional<TextKind> kind = ledtest::TextKindFromName(argument(3));
        if (!kind || argument(2).empty()) return 2;
        const int roads = arguments.size() > 4 ? std::atoi(arguments[4].c_str()) : 1;
        return RunRoadsForMemory(*kind, std::stoull(argument(2)), roads, argument(5) == "paste");
    }
    return std::nullopt;
}

}  // namespace windowbench
