// Cost of painting the lamp grid and real timing of the row test sweep, on a shown window
// of the offscreen platform unless another platform is chosen.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "panel/test_sweep.h"
#include "toolkit/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The lamps' group box, 1369 x 145 pixels, sky blue, shown, with the grid inside.
struct Stage {
    std::unique_ptr<QWidget> box = std::make_unique<QWidget>();
    led::LampGridWidget* grid = nullptr;

    Stage()
    {
        box->resize(1369, 145);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, QColor(led::clSkyBlue));
        box->setPalette(palette);
        box->setAutoFillBackground(true);
        grid = led::CreateLampGrid(box.get());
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
            const double error = std::abs(std::chrono::duration<double, std::milli>(tick - previous).count() - interval);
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
