// Cost of painting the lamp grid, real timing of the row test sweep, and the running light:
// the cost of one step and a 10 s run on the real timer, on a shown window of the offscreen
// platform unless another platform is chosen. Allocations are counted by this program's own
// operator new.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QWidget>

#include "conversion/row_patterns.h"
#include "full_size_screen.h"
#include "conversion/text_cells.h"
#include "panel/colors.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "panel/lamp_description.h"
#include "panel/running_light.h"
#include "panel/test_sweep.h"
#include "support/german_words.h"
#include "support/group_box2.h"
#include "toolkit/timer.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

// The lamps' group box as the window has it, shown.
struct Stage : ledtest::GroupBox2 {
    Stage()
    {
        box->show();
        QApplication::processEvents();
    }
};

// Two checkerboards, each the other's inverse, so that every lamp changes on every transfer.
led::RowPatterns Checkerboard(int phase)
{
    led::RowPatterns patterns;
    for (int row = 0; row < 7; ++row) {
        std::string& pattern = patterns[static_cast<std::size_t>(row)];
        for (int column = 0; column < 102; ++column) pattern += (row + column + phase) % 2 == 0 ? '1' : '0';
    }
    return patterns;
}

// A transfer of all 714 lamps followed by the repaint it causes.
void BM_TransferWithRepaint(benchmark::State& state)
{
    Stage stage;
    const led::RowPatterns patterns[2] = {Checkerboard(0), Checkerboard(1)};
    int phase = 0;
    for (auto _ : state) {
        led::TransferPattern(*stage.grid, patterns[phase], led::clRed);
        stage.grid->repaint();
        phase ^= 1;
    }
}
BENCHMARK(BM_TransferWithRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Reference: the same transfer rendered at 1.5 device pixels per pixel, where lamps do not
// land on whole device pixels and every circle is drawn rather than copied.
void BM_TransferRenderedAtScale1_5(benchmark::State& state)
{
    Stage stage;
    const led::RowPatterns patterns[2] = {Checkerboard(0), Checkerboard(1)};
    QImage image(stage.grid->size() * 1.5, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.5);
    int phase = 0;
    for (auto _ : state) {
        led::TransferPattern(*stage.grid, patterns[phase], led::clRed);
        stage.grid->render(&image);
        phase ^= 1;
    }
}
BENCHMARK(BM_TransferRenderedAtScale1_5)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Reference at a whole scale: the same render into an image of 1 device pixel per pixel.
void BM_TransferRenderedAtScale1(benchmark::State& state)
{
    Stage stage;
    const led::RowPatterns patterns[2] = {Checkerboard(0), Checkerboard(1)};
    QImage image(stage.grid->size(), QImage::Format_ARGB32_Premultiplied);
    int phase = 0;
    for (auto _ : state) {
        led::TransferPattern(*stage.grid, patterns[phase], led::clRed);
        stage.grid->render(&image);
        phase ^= 1;
    }
}
BENCHMARK(BM_TransferRenderedAtScale1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The transfer's colour computation alone, without a widget.
void BM_PatternLampColors(benchmark::State& state)
{
    const led::RowPatterns patterns[2] = {Checkerboard(0), Checkerboard(1)};
    int phase = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(led::PatternLampColors(patterns[phase], led::clRed));
        phase ^= 1;
    }
}
BENCHMARK(BM_PatternLampColors)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One lamp changed and repainted, as a sweep or SetLampColor does it.
void BM_SetLampColorWithRepaint(benchmark::State& state)
{
    Stage stage;
    const QRgb colors[2] = {led::clRed, led::clLime};
    const QRect lamp = led::LampGridWidget::lampRectInWidget(4, 51);
    int phase = 0;
    for (auto _ : state) {
        led::SetLampColor(*stage.grid, 4, 51, colors[phase]);
        stage.grid->repaint(lamp);
        phase ^= 1;
    }
}
BENCHMARK(BM_SetLampColorWithRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole sweep at the given interval on the real timer and event loop: the time from the
// start to the stopping 103rd tick against the ideal 103 intervals, and the error of each
// tick's interval against the nominal one.
void BM_FullSweep(benchmark::State& state)
{
    const int interval = static_cast<int>(state.range(0));
    Stage stage;
    double totalMs = 0;
    double sumTickError = 0;
    double worstTickError = 0;
    double worstTotalError = 0;
    int tickCount = 0;
    for (auto _ : state) {
        led::ResetLamps(*stage.grid);
        led::Timer timer1;
        led::SetTestSweepInterval(timer1, interval);
        std::uint8_t testColumn = 1;
        std::vector<Clock::time_point> ticks;
        ticks.reserve(103);
        QEventLoop loop;
        QObject::connect(&timer1, &led::Timer::timeout, [&] {
            ticks.push_back(Clock::now());
            led::TestSweepTick(testColumn, timer1, *stage.grid, led::clRed);
            if (!timer1.enabled()) loop.quit();
        });
        const Clock::time_point start = Clock::now();
        led::StartTestSweep(timer1);
        loop.exec();
        const double ms = std::chrono::duration<double, std::milli>(ticks.back() - start).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        worstTotalError = std::max(worstTotalError, std::abs(ms - 103.0 * interval));
        Clock::time_point previous = start;
        for (const Clock::time_point tick : ticks) {
            const double error =
                std::abs(std::chrono::duration<double, std::milli>(tick - previous).count() - interval);
            sumTickError += error;
            worstTickError = std::max(worstTickError, error);
            previous = tick;
            ++tickCount;
        }
    }
    const double sweeps = static_cast<double>(state.iterations());
    state.counters["total_ms"] = totalMs / sweeps;
    state.counters["ideal_ms"] = 103.0 * interval;
    state.counters["deviation_pct"] = 100.0 * (totalMs / sweeps - 103.0 * interval) / (103.0 * interval);
    state.counters["worst_total_err_ms"] = worstTotalError;
    state.counters["mean_tick_err_ms"] = sumTickError / tickCount;
    state.counters["worst_tick_err_ms"] = worstTickError;
}
BENCHMARK(BM_FullSweep)->Arg(10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- Running light -----------------------------------------------------------------------

// The row patterns of a text of 17 rendered cells (102 columns) or of 10 MB (about 60 million
// columns), made once.
struct RunningText {
    std::string source;
    led::RowPatterns rows;
};

const RunningText& RunningLightSource(int kind)
{
    static RunningText* texts[2] = {nullptr, nullptr};
    if (texts[kind] == nullptr) {
        std::string text = "LAUFLICHT 0123ABC!";
        if (kind == 1) {
            const std::string line = "LAUFLICHT 2024 ABCDEFGHIJKLMNOPQRST 0123456789 ";
            text.clear();
            text.reserve(10'000'000 + line.size());
            while (text.size() < 10'000'000) text += line;
            text.resize(10'000'000);
        }
        led::RowPatterns rows = led::BuildRowPatterns(text);
        texts[kind] = new RunningText{std::move(text), std::move(rows)};
    }
    return *texts[kind];
}

const led::RowPatterns& RunningLightText(int kind)
{
    return RunningLightSource(kind).rows;
}

const char* RunningLightTextName(int kind)
{
    return kind == 0 ? "17_cells" : "10_MB";
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One step as the window does it, frame and repaint: the running light's one call, which
// writes the frame of the next step, hands the changed lamps to the grid and has the grid's
// description follow the characters in view, then the paint the grid asks for, with the
// flush of the window's backing store.
void BM_RunningLightStep(benchmark::State& state)
{
    const RunningText& text = RunningLightSource(static_cast<int>(state.range(0)));
    const led::RowPatterns& rows = text.rows;
    state.SetLabel(RunningLightTextName(static_cast<int>(state.range(0))));
    Stage stage;
    if (stage.grid->devicePixelRatioF() != 1.0) {
        state.SkipWithError("the device pixel ratio is not 1");
        return;
    }
    led::RunningLight light;
    light.setPattern(&rows);
    led::LampGridDescription description;
    description.transferred(*stage.grid, text.source, rows, led::clRed, light.now());
    std::uint64_t step = 0;
    std::uint64_t allocationsInSteps = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations.load(std::memory_order_relaxed);
        light.show(++step, led::clRed, *stage.grid, description);
        QCoreApplication::sendPostedEvents(stage.box.get(), QEvent::UpdateRequest);
        allocationsInSteps += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["pattern_columns"] = double(rows[0].size());
    state.counters["allocs_per_step"] = double(allocationsInSteps) / double(state.iterations());
}
BENCHMARK(BM_RunningLightStep)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The frame alone, without the grid, and its allocations.
void BM_RunningLightFrame(benchmark::State& state)
{
    const led::RowPatterns& rows = RunningLightText(static_cast<int>(state.range(0)));
    state.SetLabel(RunningLightTextName(static_cast<int>(state.range(0))));
    led::LampColors frame;
    std::uint64_t step = 0;
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        led::RunningLightFrame(rows, ++step, led::clRed, frame);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["allocs_per_step"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_RunningLightFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A 10 s run of the running light at a clock time of 10 ms on the real timer and event loop,
// painting each step into the shown grid. An independent clock, read just before the start,
// gives the step due at every tick; the error is that minus the step shown (0 is exact, a
// tick-counting light falls behind). Drift: the step due and the step shown once step 1000
// is due, and how late the tick that showed it came. CPU: user plus system time of the whole
// process over the run, in per cent of one core.
void BM_RunningLightRun(benchmark::State& state)
{
    const led::RowPatterns& rows = RunningLightText(static_cast<int>(state.range(0)));
    state.SetLabel(RunningLightTextName(static_cast<int>(state.range(0))));
    constexpr int clockTime = 10;
    constexpr double runMs = 10'000;
    Stage stage;
    for (auto _ : state) {
        led::RunningLight light;
        light.setPattern(&rows);
        led::LampColors frame;
        long long ticksWithStep = 0;
        long long worstError = 0;
        long long worstJump = 0;
        std::uint64_t shownAt1000 = 0;
        double lateAt1000Ms = -1;
        std::uint64_t previous = 0;
        QEventLoop loop;
        Clock::time_point start;
        QObject::connect(&light, &led::RunningLight::stepDue, [&](quint64 step) {
            led::RunningLightFrame(rows, step, led::clRed, frame);
            stage.grid->setLampColors(frame);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const auto due = static_cast<long long>(std::floor(ms / clockTime));
            worstError = std::max(worstError, std::llabs(due - static_cast<long long>(step)));
            worstJump = std::max(worstJump, static_cast<long long>(step - previous));
            previous = step;
            ++ticksWithStep;
            if (lateAt1000Ms < 0 && step >= 1000) {
                shownAt1000 = step;
                lateAt1000Ms = ms - 1000.0 * clockTime;
            }
            if (ms >= runMs) loop.quit();
        });
        const double cpuBefore = CpuSeconds();
        start = Clock::now();
        light.start(clockTime);
        loop.exec();
        const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double cpuMs = (CpuSeconds() - cpuBefore) * 1000.0;
        light.stop();
        state.SetIterationTime(wallMs / 1000.0);
        state.counters["steps_shown"] = double(previous);
        state.counters["ticks_with_step"] = double(ticksWithStep);
        state.counters["worst_pos_err_steps"] = double(worstError);
        state.counters["worst_jump_steps"] = double(worstJump);
        state.counters["step_shown_at_1000_due"] = double(shownAt1000);
        state.counters["drift_steps_at_1000"] = double(static_cast<long long>(shownAt1000) - 1000);
        state.counters["late_at_1000_ms"] = lateAt1000Ms;
        state.counters["cpu_pct_one_core"] = 100.0 * cpuMs / wallMs;
    }
}
BENCHMARK(BM_RunningLightRun)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Reference for the run: a tick-counting animation as Timer1 would drive it, one step per
// tick of a precise 10 ms timer, painting the same frames. Its position after 10 s is the
// number of ticks it got.
void BM_TickCountingReferenceRun(benchmark::State& state)
{
    const led::RowPatterns& rows = RunningLightText(0);
    constexpr int clockTime = 10;
    Stage stage;
    for (auto _ : state) {
        led::Timer timer;
        led::SetTestSweepInterval(timer, clockTime);
        led::LampColors frame;
        std::uint64_t step = 0;
        long long worstError = 0;
        QEventLoop loop;
        Clock::time_point start;
        QObject::connect(&timer, &led::Timer::timeout, [&] {
            led::RunningLightFrame(rows, ++step, led::clRed, frame);
            stage.grid->setLampColors(frame);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            worstError = std::max(worstError, std::llabs(static_cast<long long>(std::floor(ms / clockTime)) -
                                                         static_cast<long long>(step)));
            if (ms >= 10'000) loop.quit();
        });
        const double cpuBefore = CpuSeconds();
        start = Clock::now();
        timer.setEnabled(true);
        loop.exec();
        const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(wallMs / 1000.0);
        state.counters["steps_shown"] = double(step);
        state.counters["worst_pos_err_steps"] = double(worstError);
        state.counters["cpu_pct_one_core"] = 100.0 * (CpuSeconds() - cpuBefore) * 1000.0 / wallMs;
    }
}
BENCHMARK(BM_TickCountingReferenceRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    UseFullSizeScreen();
    QApplication app(argc, argv);
    UseGermanWords();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
