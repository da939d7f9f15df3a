// The real main window along the whole road from raw text to lamps, with texts of 1 KB to
// 10 MB: each click, paste and keystroke is timed until the window has repainted, the whole
// road from a paste to the painted lamps, transfers at several device pixel ratios, start-up
// until the first painted window (beside a bare window with one label, and as a multiple of
// it), the CPU the running light at 10 ms takes in the real window (beside the same light on
// panel_bench's stand-in for its group box), and the peak memory of a road per input
// character. A summary at the end gives the figures of the performance targets, each as
// "first run / mean of the warm runs", with the ratio of 10 MB to 1 MB.
//
// "Until repainted": the action runs (a mouse click on the button through QTest, or a key
// event carrying text sent to Memo1), then events are processed until every widget the
// action changes has received its paint event, and then once more until the queue is
// drained. Qt lays out a memo's changed paragraph (a cleaned text is one paragraph, laid
// out as a whole) partly inside the action and partly in that paint, so all of its layout
// and paint work is inside the figure, as is the flush of the window's backing store in the
// same pass. Each iteration first brings the window back to the state before the action,
// untimed. Sizes count characters: 1 KB is 1,000 of them. The first iteration of a size
// is the first run (it may take memory never touched before); the others are warm.
//
// Peak memory only grows within a process, so the roads whose peak is reported run in a
// fresh child process of this program (--road-memory CHARS KIND ROADS [paste]); start-up from
// process launch runs in one too (--first-paint, --first-paint-bare), and so do transfers at
// a device pixel ratio set through QT_SCALE_FACTOR (--transfer-at-scale). All these modes are
// started by the benchmarks; they are in child_modes.cpp, the steps of the road that both
// use in window_steps.cpp, and this file holds the benchmarks and their summary.
//
// Runs on the offscreen platform unless another platform is chosen. A whole run takes some
// minutes; e.g. `window_bench --benchmark_filter=/1MB/` runs one size.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "child_modes.h"
#include "conversion/input_cleaning.h"
#include "full_size_screen.h"
#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_panel.h"
#include "panel/running_light.h"
#include "support/group_box2.h"
#include "support/keys.h"
#include "support/text_generators.h"
#include "support/window_model.h"
#include "toolkit/cp1252.h"
#include "toolkit/memo.h"
#include "ui/Unit1.h"

namespace {

using namespace windowbench;
using ledtest::TextKind;
using ledtest::TextKindName;
using ledtest::TextKinds;

// ---- Texts -------------------------------------------------------------------------------

struct TextSize {
    std::size_t chars;
    const char* name;
};

constexpr TextSize Sizes[] = {{1'000, "1KB"}, {100'000, "100KB"}, {1'000'000, "1MB"}, {10'000'000, "10MB"}};

// Enough repetitions for a stable mean where an iteration is cheap, one where it takes seconds.
int IterationsFor(std::size_t chars)
{
    if (chars <= 1'000) return 20;
    if (chars <= 100'000) return 5;
    if (chars <= 1'000'000) return 3;
    return 2;  // a first and a warm run
}

// ---- The road ----------------------------------------------------------------------------

// The one window of the road benchmarks, and how far along the road its current text is.
class Road {
public:
    enum class Level { Loaded, Cleaned, Generated };

    Road() : form_(std::make_unique<TForm1>())
    {
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) std::fprintf(stderr, "window not exposed\n");
        Settle(*form_);
    }

    TForm1& form() { return *form_; }
    const std::string& text() const { return text_; }

    // Memo1 holds the text of this kind and size; when it is a new text, Memo2 is empty,
    // the lamps are off and the buttons are as after a reset.
    void load(TextKind kind, std::size_t chars)
    {
        if (level_ && kind_ == kind && chars_ == chars) return;
        TForm1& f = *form_;
        f.Memo1->clear();
        f.Memo2->clear();
        ledtest::SetRoadButtons(f, ledtest::RoadStep::StartUp);
        led::ResetLamps(*LampGrid);
        Settle(f);
        kind_ = kind;
        chars_ = chars;
        text_ = ledtest::MakeText(kind, chars);
        f.Memo1->setText(text_);
        Settle(f);
        level_ = Level::Loaded;
    }

    // The text of this kind and size has gone along the road at least to `level`.
    void reach(TextKind kind, std::size_t chars, Level level)
    {
        load(kind, chars);
        TForm1& f = *form_;
        if (level >= Level::Cleaned && *level_ < Level::Cleaned) {
            f.Memo2->clear();
            ledtest::SetRoadButtons(f, ledtest::RoadStep::StartUp);
            Settle(f);
            ClickClean(f);
            Settle(f);
            level_ = Level::Cleaned;
        }
        if (level >= Level::Generated && *level_ < Level::Generated) {
            ledtest::SetRoadButtons(f, ledtest::RoadStep::Clean);
            Settle(f);
            ClickGenerate(f);
            Settle(f);
            level_ = Level::Generated;
        }
    }

    void setLevel(Level level) { level_ = level; }

    // Memo1 was changed behind the road's back: the next load sets it again.
    void forget() { level_.reset(); }

private:
    std::unique_ptr<TForm1> form_;
    std::optional<Level> level_;
    TextKind kind_ = TextKind::ProseLines;
    std::size_t chars_ = 0;
    std::string text_;
};

std::unique_ptr<Road> g_road;

Road& TheRoad()
{
    if (!g_road) g_road = std::make_unique<Road>();
    return *g_road;
}

// Figures of the benchmarks that ran, by benchmark name, for the summary after the run:
// the first iteration's milliseconds, the mean of the later ones ("warm"), and counters.
struct Figures {
    double firstMs = -1;
    double warmMs = -1;
    std::map<std::string, double> counters;
};
std::map<std::string, Figures> g_figures;
std::string g_current;  // name of the benchmark that runs now

// Runs `timed` once per iteration after `rewind`, reports its time, the slowest one, the
// first iteration's and the mean of the others.
void RunTimed(benchmark::State& state, const std::function<void()>& rewind, const std::function<double()>& timed)
{
    double worst = 0;
    std::vector<double> times;
    for (auto _ : state) {
        rewind();
        const double ms = timed();
        if (ms < 0) {
            state.SkipWithError("the step failed or the window was not repainted within two minutes");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        times.push_back(ms);
    }
    state.counters["max_ms"] = worst;
    if (times.empty()) return;
    Figures& fig = g_figures[g_current];
    fig.firstMs = times.front();
    state.counters["first_ms"] = fig.firstMs;
    if (times.size() > 1) {
        double sum = 0;
        for (std::size_t i = 1; i < times.size(); ++i) sum += times[i];
        fig.warmMs = sum / static_cast<double>(times.size() - 1);
        state.counters["warm_ms"] = fig.warmMs;
    }
}

// Setting Memo1's text as a paste of the whole text would, until Memo1 is repainted.
void BM_SetText(benchmark::State& state, TextKind kind, std::size_t chars)
{
    Road& road = TheRoad();
    road.load(kind, chars);
    TForm1& f = road.form();
    RunTimed(
        state,
        [&] {
            f.Memo1->clear();
            Settle(f);
        },
        [&] { return TimeUntilPainted([&] { f.Memo1->setText(road.text()); }, {f.Memo1->viewport()}); });
}

// One keystroke (ä) in Memo1 at its end or its start, until Memo1 is repainted; the key is
// taken back with Backspace, untimed.
void BM_Keystroke(benchmark::State& state, TextKind kind, std::size_t chars, bool atEnd)
{
    Road& road = TheRoad();
    road.load(kind, chars);
    TForm1& f = road.form();
    PlaceCursor(f.Memo1, atEnd);
    Settle(f);
    bool typed = false;
    RunTimed(
        state,
        [&] {
            if (typed) ledtest::TypeCharacter(f.Memo1, {}, Qt::Key_Backspace);
            Settle(f);
        },
        [&] {
            typed = true;
            const int before = f.Memo1->document()->characterCount();
            const double ms = TypeIntoMemo1(f);
            return f.Memo1->document()->characterCount() == before + 1 ? ms : -1;
        });
    ledtest::TypeCharacter(f.Memo1, {}, Qt::Key_Backspace);
    Settle(f);
    if (f.Memo1->text() != road.text()) road.forget();
}

void BM_CleanClick(benchmark::State& state, TextKind kind, std::size_t chars)
{
    Road& road = TheRoad();
    road.load(kind, chars);
    TForm1& f = road.form();
    RunTimed(
        state,
        [&] {
            f.Memo2->clear();
            ledtest::SetRoadButtons(f, ledtest::RoadStep::StartUp);
            Settle(f);
        },
        [&] { return ClickClean(f); });
    road.setLevel(Road::Level::Cleaned);
    state.counters["memo2_chars"] = static_cast<double>(f.Memo2->text().size());
}

void BM_GenerateClick(benchmark::State& state, TextKind kind, std::size_t chars)
{
    Road& road = TheRoad();
    road.reach(kind, chars, Road::Level::Cleaned);
    TForm1& f = road.form();
    RunTimed(
        state,
        [&] {
            ledtest::SetRoadButtons(f, ledtest::RoadStep::Clean);
            Settle(f);
        },
        [&] { return ClickGenerate(f); });
    road.setLevel(Road::Level::Generated);
    const std::size_t width = RowPattern[0].size();
    state.counters["cells"] = static_cast<double>(width / 6);
    // Reference for a first run: filling seven rows of the same width in fresh memory, so
    // that the page faults of memory never touched before are paid, as a first generate of a
    // larger text pays them.
    const Clock::time_point start = Clock::now();
    {
        std::vector<std::unique_ptr<char[]>> rows;
        for (int r = 0; r < 7; ++r) {
            rows.emplace_back(new char[width + 1]);
            std::memset(rows.back().get(), '0', width);
            benchmark::DoNotOptimize(rows.back().get());
        }
    }
    state.counters["ref_fresh_rows_ms"] = MsSince(start);
    g_figures[g_current].counters["ref_fresh_rows_ms"] = MsSince(start);
}

void BM_TransferClick(benchmark::State& state, TextKind kind, std::size_t chars)
{
    Road& road = TheRoad();
    road.reach(kind, chars, Road::Level::Generated);
    TForm1& f = road.form();
    RunTimed(
        state,
        [&] {
            led::ResetLamps(*LampGrid);
            ledtest::SetRoadButtons(f, ledtest::RoadStep::Generate);
            Settle(f);
        },
        [&] { return ClickTransfer(f); });
}

// A paste of the whole text into an empty Memo1 with Ctrl+V, from the clipboard as another
// program would offer it (line breaks as LF), until Memo1 is repainted.
void BM_Paste(benchmark::State& state, TextKind kind, std::size_t chars)
{
    Road& road = TheRoad();
    road.load(kind, chars);
    TForm1& f = road.form();
    QApplication::clipboard()->setText(led::FromWindows1252(road.text()));
    RunTimed(
        state,
        [&] {
            f.Memo1->clear();
            f.Memo1->setFocus(Qt::OtherFocusReason);
            Settle(f);
        },
        [&] {
            const double ms = TimeUntilPainted([&] { QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier); },
                                               {f.Memo1->viewport()});
            return f.Memo1->document()->characterCount() > 1 ? ms : -1;
        });
    road.forget();
}

// The whole road as the window's user sees it: from the paste into an empty Memo1 until the
// lamps have been painted, with each click made once the window has repainted after the
// step before. The road of a 1 KB text is the reference for "longer than a short text".
constexpr std::array<const char*, 4> RoadStepNames = {"paste", "clean", "generate", "transfer"};

long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_BlackBox(benchmark::State& state, TextKind kind, std::size_t chars)
{
    // Each iteration's steps in RoadStepNames' order: milliseconds and minor page faults.
    struct Step {
        double ms = 0;
        long faults = 0;
    };
    std::vector<std::array<Step, 4>> steps;
    Road& road = TheRoad();
    road.load(kind, chars);
    TForm1& f = road.form();
    QApplication::clipboard()->setText(led::FromWindows1252(road.text()));
    RunTimed(
        state,
        [&] {
            f.Memo1->clear();
            f.Memo2->clear();
            ledtest::SetRoadButtons(f, ledtest::RoadStep::StartUp);
            led::ResetLamps(*LampGrid);
            f.Memo1->setFocus(Qt::OtherFocusReason);
            Settle(f);
        },
        [&] {
            const Clock::time_point start = Clock::now();
            std::array<Step, 4> step;
            const std::array<std::function<double()>, 4> actions = {
                [&] {
                    return TimeUntilPainted([&] { QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier); },
                                            {f.Memo1->viewport()});
                },
                [&] { return ClickClean(f); }, [&] { return ClickGenerate(f); }, [&] { return ClickTransfer(f); }};
            for (std::size_t s = 0; s < actions.size(); ++s) {
                const long faults = MinorPageFaults();
                step[s].ms = actions[s]();
                step[s].faults = MinorPageFaults() - faults;
                if (step[s].ms < 0) return -1.0;
            }
            const double ms = MsSince(start);
            steps.push_back(step);
            return RowPattern[0].empty() ? -1.0 : ms;
        });
    road.forget();
    // Each step's share, warm: the mean over the iterations after the first.
    if (steps.size() < 2) return;
    Figures& fig = g_figures[g_current];
    for (std::size_t s = 0; s < RoadStepNames.size(); ++s) {
        double ms = 0;
        double faults = 0;
        for (std::size_t i = 1; i < steps.size(); ++i) {
            ms += steps[i][s].ms;
            faults += static_cast<double>(steps[i][s].faults);
        }
        const double warm = static_cast<double>(steps.size() - 1);
        const std::string name = std::string("warm_") + RoadStepNames[s];
        state.counters[name + "_ms"] = fig.counters[name + "_ms"] = ms / warm;
        state.counters[name + "_faults"] = fig.counters[name + "_faults"] = faults / warm;
    }
}

// What Qt's text document alone takes for the text of a paste: a fresh QTextDocument without
// undo, layout or widget, the text inserted with one QTextCursor::insertText. It is the
// reference for a paste into Memo1, which pays for this and little else. The text is the
// road's, or (prose_lines false) the lines bench/x11_paste.sh pastes from another program.
void BM_QtDocumentInsert(benchmark::State& state, std::size_t chars, bool proseLines)
{
    QString text;
    if (proseLines) {
        text = led::FromWindows1252(ledtest::MakeText(TextKind::ProseLines, chars));
    } else {
        const QString line = QString::fromUtf8("Lauf Licht, ein Text von Zeile zu Zeile, Grüße ÄÖÜ.\n");
        const qsizetype lines = qsizetype(chars) / line.toUtf8().size();
        text.reserve(lines * line.size());
        for (qsizetype i = 0; i < lines; ++i) text += line;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        QTextCursor(&document).insertText(text);
        times.push_back(MsSince(start));
        state.SetIterationTime(times.back() / 1000.0);
        state.counters["blocks"] = document.blockCount();
    }
    Figures& fig = g_figures[g_current];
    fig.firstMs = times.front();
    if (times.size() > 1) {
        double sum = 0;
        for (std::size_t i = 1; i < times.size(); ++i) sum += times[i];
        fig.warmMs = sum / static_cast<double>(times.size() - 1);
        state.counters["warm_ms"] = fig.warmMs;
    }
    state.counters["first_ms"] = fig.firstMs;
}

// Where the time of the clean and generate clicks goes: the same work as the handlers,
// piece by piece, beside two references in the same run: a memcpy of the text's bytes and
// a memset of the 42 bytes per character that the seven row patterns take. The time
// reported is the sum of the handlers' pieces, without the references.
void BM_Breakdown(benchmark::State& state, TextKind kind, std::size_t chars)
{
    Road& road = TheRoad();
    road.load(kind, chars);
    TForm1& f = road.form();
    std::map<std::string, double> sum;
    double reported = 0;  // handler milliseconds already reported for earlier iterations
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        auto lap = [&](const char* name) {
            sum[name] += MsSince(t);
            t = Clock::now();
        };
        const QString raw = f.Memo1->document()->toRawText();
        lap("memo1_raw_text_ms");
        const std::string bytes = led::ToWindows1252(raw);
        lap("memo1_to_1252_ms");
        CleanText = led::CleanInputText(bytes);
        lap("clean_input_ms");
        f.Memo2->clear();
        Settle(f);
        t = Clock::now();
        const QString shown = led::FromWindows1252(CleanText);
        lap("from_1252_ms");
        benchmark::DoNotOptimize(led::LongestUnbreakableRun(shown));
        lap("longest_run_ms");
        f.Memo2->setText(CleanText);
        lap("memo2_set_text_ms");
        sum["memo2_paint_ms"] += TimeUntilPainted([] {}, {f.Memo2->viewport()});
        t = Clock::now();
        const std::string back = f.Memo2->text();
        lap("memo2_text_ms");
        led::BuildRowPatterns(back, MatrixSource, RowPattern);
        lap("build_patterns_ms");
        std::string copy(bytes.size(), '\0');
        t = Clock::now();
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        lap("ref_memcpy_text_ms");
        std::string rows(42 * bytes.size(), '\0');
        t = Clock::now();
        std::memset(rows.data(), '1', rows.size());
        benchmark::DoNotOptimize(rows.data());
        lap("ref_memset_42x_ms");
        double handlers = 0;
        for (const auto& [name, ms] : sum)
            if (name.rfind("ref_", 0) != 0) handlers += ms;
        state.SetIterationTime((handlers - reported) / 1000.0);
        reported = handlers;
    }
    for (const auto& [name, ms] : sum) state.counters[name] = ms / static_cast<double>(state.iterations());
    road.setLevel(Road::Level::Generated);
}

// ---- Start-up ----------------------------------------------------------------------------

// In this process, with the application object made: the window made, shown and painted.
void BM_FirstPaintInProcess(benchmark::State& state)
{
    g_road.reset();
    double first = -1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto form = std::make_unique<TForm1>();
        ledtest::PaintWatch watch({LampGrid, form->Memo1->viewport()});
        form->show();
        watch.processEventsUntilAllPainted(start);
        QApplication::processEvents();
        const double total = MsSince(start);
        state.SetIterationTime(total / 1000.0);
        if (first < 0) first = total;
        form.reset();
        QApplication::processEvents();
    }
    state.counters["first_iteration_ms"] = first;
}

std::map<std::string, double> ParseFigures(const QByteArray& line)
{
    std::map<std::string, double> figures;
    std::istringstream in(line.toStdString());
    std::string token;
    while (in >> token) {
        const auto eq = token.find('=');
        if (eq != std::string::npos) figures[token.substr(0, eq)] = std::stod(token.substr(eq + 1));
    }
    return figures;
}

// From launching a child in the given mode to its report, averaged over the iterations.
void RunChildForFigures(benchmark::State& state, const QStringList& arguments, const QStringList& environment = {})
{
    std::map<std::string, double> sum;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : environment) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        child.setProcessEnvironment(env);
        const Clock::time_point start = Clock::now();
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QByteArray line;
        while (!line.contains('\n') && child.waitForReadyRead(120'000)) line += child.readAllStandardOutput();
        const double ms = MsSince(start);
        child.waitForFinished(30'000);
        if (!line.contains('\n')) {
            state.SkipWithError("the child reported nothing");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        for (const auto& [name, value] : ParseFigures(line)) sum[name] += value;
    }
    Figures& fig = g_figures[g_current];
    for (const auto& [name, value] : sum) {
        state.counters[name] = value / static_cast<double>(state.iterations());
        fig.counters[name] = state.counters[name];
    }
}

// From launching this program in FirstPaintMode to its report of the first paint.
void BM_FirstPaintProcess(benchmark::State& state)
{
    RunChildForFigures(state, {QString::fromLatin1(windowbench::FirstPaintMode)});
}

void BM_FirstPaintBare(benchmark::State& state)
{
    RunChildForFigures(state, {QString::fromLatin1(windowbench::FirstPaintBareMode)});
}

// The window's first paint and the bare window's, each started as a fresh process, in turn,
// so that both meet the same load; the medians and the window's as a multiple of the bare one.
void BM_FirstPaintWindowAndBare(benchmark::State& state)
{
    constexpr int Pairs = 31;
    std::vector<double> window;
    std::vector<double> bare;
    for (auto _ : state) {
        for (int i = 0; i < Pairs; ++i) {
            for (const bool isBare : {false, true}) {
                QProcess child;
                child.start(
                    QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(isBare ? windowbench::FirstPaintBareMode : windowbench::FirstPaintMode)});
                child.waitForFinished(120'000);
                const auto f = ParseFigures(child.readAllStandardOutput());
                if (!f.contains("since_main_ms")) {
                    state.SkipWithError("the child reported nothing");
                    return;
                }
                (isBare ? bare : window).push_back(f.at("since_main_ms"));
            }
        }
        state.SetIterationTime(0.001);
    }
    std::sort(window.begin(), window.end());
    std::sort(bare.begin(), bare.end());
    const double windowMs = window[window.size() / 2];
    const double bareMs = bare[bare.size() / 2];
    state.counters["window_median_ms"] = windowMs;
    state.counters["bare_median_ms"] = bareMs;
    state.counters["ratio"] = windowMs / bareMs;
    Figures& fig = g_figures[g_current];
    for (const auto& [name, counter] : state.counters) fig.counters[name] = counter.value;
}

// The running light in a fresh window at a device pixel ratio set through QT_SCALE_FACTOR.
void BM_RunningLightAtScale(benchmark::State& state, double scale)
{
    RunChildForFigures(state, {QString::fromLatin1(windowbench::RunningLightMode)},
                       {QStringLiteral("QT_SCALE_FACTOR=") + QString::number(scale)});
}

// Qt's floor for the running light at the same ratio: a bare window repainting one column
// every 10 ms (RepaintFloorMode).
void BM_RepaintFloorAtScale(benchmark::State& state, double scale)
{
    RunChildForFigures(state, {QString::fromLatin1(windowbench::RepaintFloorMode)},
                       {QStringLiteral("QT_SCALE_FACTOR=") + QString::number(scale)});
}

void BM_TransferAtScale(benchmark::State& state, double scale)
{
    RunChildForFigures(state, {QString::fromLatin1(windowbench::TransferAtScaleMode)},
                       {QStringLiteral("QT_SCALE_FACTOR=") + QString::number(scale)});
}

// ---- Running light -----------------------------------------------------------------------

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The text whose running light both rows show: 17 rendered cells, as in panel_bench.
constexpr char RunningLightText[] = "LAUFLICHT 0123ABC!";
constexpr int RunningLightClockTime = 10;
constexpr double RunningLightRunMs = 5'000;

// Starts the running light, runs the event loop for one run and reports the CPU time of the
// whole process over the run (the start left out) in per cent of one core, and the steps
// it showed.
void MeasureRunningLight(benchmark::State& state, const std::function<void()>& start,
                         const std::function<std::uint64_t()>& stop)
{
    std::vector<double> cpu;
    double steps = 0;
    for (auto _ : state) {
        start();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(RunningLightRunMs), &loop, &QEventLoop::quit);
        const double cpuBefore = CpuSeconds();
        const Clock::time_point begin = Clock::now();
        loop.exec();
        const double wallMs = MsSince(begin);
        const double cpuMs = (CpuSeconds() - cpuBefore) * 1000.0;
        steps += static_cast<double>(stop());
        state.SetIterationTime(wallMs / 1000.0);
        cpu.push_back(100.0 * cpuMs / wallMs);
    }
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_pct_one_core_median"] = cpu[cpu.size() / 2];
    state.counters["cpu_pct_one_core_min"] = cpu.front();
    state.counters["cpu_pct_one_core_max"] = cpu.back();
    state.counters["steps_per_run"] = steps / static_cast<double>(state.iterations());
    Figures& fig = g_figures[g_current];
    for (const auto& [name, counter] : state.counters) fig.counters[name] = counter.value;
}

// The running light at 10 ms in the real window, as a user starts it: the text cleaned,
// generated and transferred by the buttons, then "Lauflicht starten" clicked; each step is
// painted and the window's backing store flushed, description included.
void BM_RunningLightInWindow(benchmark::State& state)
{
    g_road.reset();
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("window not exposed");
        return;
    }
    Settle(form);
    form.ScrollBar1->setValue(RunningLightClockTime);
    form.Memo1->setText(std::string(RunningLightText));
    if (ClickClean(form) < 0 || ClickGenerate(form) < 0) {
        state.SkipWithError("the road failed");
        return;
    }
    MeasureRunningLight(
        state,
        [&form] {
            led::ResetLamps(*LampGrid);
            ledtest::SetRoadButtons(form, ledtest::RoadStep::Generate);
            Settle(form);
            ClickTransfer(form);
            QTest::mouseClick(form.BitBtn5, Qt::LeftButton);
        },
        [&form] {
            const std::uint64_t steps = form.RunningLight1->step();
            form.RunningLight1->stop();
            Settle(form);
            return steps;
        });
}

// The same running light on panel_bench's stand-in for the group box, a plain widget with the
// grid in it, stepped as the window steps it but without the window around it and without
// the description: the figure of panel_bench's run, in this run.
void BM_RunningLightOnStandIn(benchmark::State& state)
{
    ledtest::GroupBox2 stage;
    stage.box->show();
    if (!QTest::qWaitForWindowExposed(stage.box.get())) {
        state.SkipWithError("window not exposed");
        return;
    }
    const led::RowPatterns rows = led::BuildRowPatterns(std::string(RunningLightText));
    led::RunningLight light;
    light.setPattern(&rows);
    led::LampColors frame;
    QObject::connect(&light, &led::RunningLight::stepDue, [&](quint64 step) {
        led::RunningLightFrame(rows, step, led::clRed, frame);
        stage.grid->setLampColors(frame);
    });
    MeasureRunningLight(
        state, [&] { light.start(RunningLightClockTime); },
        [&] {
            const std::uint64_t steps = light.step();
            light.stop();
            return steps;
        });
}

// ---- Peak memory -------------------------------------------------------------------------

// Peak resident size of one road and of a second one after a reset, each step's rise of
// the peak, in bytes per input character above the resident size of the shown window.
void BM_PeakMemory(benchmark::State& state, TextKind kind, std::size_t chars, int roads, bool paste)
{
    for (auto _ : state) {
        QProcess child;
        const Clock::time_point start = Clock::now();
        QStringList arguments{QString::fromLatin1(windowbench::RoadMemoryMode), QString::number(chars),
                              QString::fromLatin1(TextKindName(kind)), QString::number(roads)};
        if (paste) arguments << QStringLiteral("paste");
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(900'000);
        state.SetIterationTime(MsSince(start) / 1000.0);
        const auto f = ParseFigures(child.readAllStandardOutput());
        if (child.exitCode() != 0 || !f.contains("cells")) {
            state.SkipWithError("the child road failed");
            break;
        }
        const double n = static_cast<double>(chars);
        const double base = f.at("base_hwm_kb") * 1024.0;
        auto perChar = [&](const std::string& key) { return (f.at(key) * 1024.0 - base) / n; };
        const std::string last = "transfer" + std::to_string(roads);
        state.counters["B_per_char_road1"] = perChar("transfer1_hwm_kb");
        if (roads > 1) state.counters["B_per_char_road2"] = perChar("transfer2_hwm_kb");
        state.counters["B_per_char_total"] = f.at(last + "_hwm_kb") * 1024.0 / n;
        state.counters["base_MB"] = base / 1e6;
        state.counters["end_rss_B_per_char"] = perChar(last + "_rss_kb");
        std::vector<std::string> steps;
        for (int road = 1; road <= roads; ++road) {
            const std::string k = std::to_string(road);
            if (road > 1) steps.push_back("reset" + k);
            for (const char* step : {"set", "key", "clean", "generate", "transfer"}) steps.push_back(step + k);
        }
        std::string previous = "base";
        for (const std::string& step : steps) {
            state.counters["rise_" + step] = perChar(step + "_hwm_kb") - perChar(previous + "_hwm_kb");
            state.counters["rss_" + step] = perChar(step + "_rss_kb");
            previous = step;
        }
        Figures& fig = g_figures[g_current];
        for (const auto& [name, counter] : state.counters) fig.counters[name] = counter.value;
    }
}

// ---- Registration ------------------------------------------------------------------------

// Registers fn under name; every benchmark notes its name for the summary while it runs.
template <typename Fn>
benchmark::internal::Benchmark* Register(const std::string& name, Fn fn, int iterations)
{
    return benchmark::RegisterBenchmark(name.c_str(),
                                        [name, fn](benchmark::State& s) {
                                            g_current = name;
                                            fn(s);
                                        })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

void RegisterAll()
{
    Register("running_light/10ms/window", BM_RunningLightInWindow, 3);
    Register("running_light/10ms/group_box_stand_in", BM_RunningLightOnStandIn, 3);
    Register("startup/first_paint_window_and_bare", BM_FirstPaintWindowAndBare, 1);
    Register("startup/first_paint_in_process", BM_FirstPaintInProcess, 5);
    Register("startup/first_paint_process", BM_FirstPaintProcess, 5);
    Register("startup/first_paint_bare_window", BM_FirstPaintBare, 5);
    for (TextKind kind : TextKinds) {
        for (const TextSize& size : Sizes) {
            const std::string prefix = std::string(TextKindName(kind)) + "/" + size.name + "/";
            const int n = IterationsFor(size.chars);
            const std::size_t chars = size.chars;
            auto add = [&](const std::string& step, auto fn) { Register(prefix + step, fn, n); };
            add("set_text", [kind, chars](benchmark::State& s) { BM_SetText(s, kind, chars); });
            add("paste", [kind, chars](benchmark::State& s) { BM_Paste(s, kind, chars); });
            add("key_at_end", [kind, chars](benchmark::State& s) { BM_Keystroke(s, kind, chars, true); });
            add("key_at_start", [kind, chars](benchmark::State& s) { BM_Keystroke(s, kind, chars, false); });
            add("clean_click", [kind, chars](benchmark::State& s) { BM_CleanClick(s, kind, chars); });
            add("generate_click", [kind, chars](benchmark::State& s) { BM_GenerateClick(s, kind, chars); });
            add("transfer_click", [kind, chars](benchmark::State& s) { BM_TransferClick(s, kind, chars); });
            if (chars >= 1'000'000)
                Register(
                    prefix + "breakdown", [kind, chars](benchmark::State& s) { BM_Breakdown(s, kind, chars); }, 1);
        }
    }
    // The whole road from the paste to the lamps, against the road of a short text.
    struct WholeRoad {
        TextKind kind;
        std::size_t chars;
        const char* size;
        int iterations;
    };
    for (const WholeRoad& r :
         {WholeRoad{TextKind::ProseLines, 1'000, "1KB", 5}, WholeRoad{TextKind::ProseParagraph, 1'000, "1KB", 5},
          WholeRoad{TextKind::ProseLines, 1'000'000, "1MB", 3},
          WholeRoad{TextKind::ProseParagraph, 1'000'000, "1MB", 3},
          WholeRoad{TextKind::ProseLines, 5'000'000, "5MB", 6}}) {
        const TextKind kind = r.kind;
        const std::size_t chars = r.chars;
        Register(
            std::string(TextKindName(kind)) + "/" + r.size + "/paste_to_lamps",
            [kind, chars](benchmark::State& s) { BM_BlackBox(s, kind, chars); }, r.iterations);
    }
    // Qt's document alone, beside the paste of the 5 MB road and the pastes of x11_paste.sh
    // (10 and 100 MB of UTF-8).
    Register(
        "prose_lines/5MB/qt_document_insert", [](benchmark::State& s) { BM_QtDocumentInsert(s, 5'000'000, true); }, 3);
    for (const int mb : {10, 100})
        Register(
            "x11_paste_text/" + std::to_string(mb) + "MB/qt_document_insert",
            [mb](benchmark::State& s) { BM_QtDocumentInsert(s, std::size_t(mb) * 1'000'000, false); }, 1);
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0})
        Register(
            "transfer_at_scale/" + QString::number(scale).toStdString(),
            [scale](benchmark::State& s) { BM_TransferAtScale(s, scale); }, 1);
    // Each ratio's running light and then its floor, so that the two are measured in the same
    // minutes.
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        Register(
            "running_light_at_scale/" + QString::number(scale).toStdString(),
            [scale](benchmark::State& s) { BM_RunningLightAtScale(s, scale); }, 1);
        Register(
            "repaint_floor_at_scale/" + QString::number(scale).toStdString(),
            [scale](benchmark::State& s) { BM_RepaintFloorAtScale(s, scale); }, 1);
    }
    for (TextKind kind : TextKinds) {
        for (std::size_t chars : {std::size_t{1'000'000}, std::size_t{10'000'000}}) {
            const std::string name =
                std::string(TextKindName(kind)) + "/" + (chars == 1'000'000 ? "1MB" : "10MB") + "/peak_memory";
            Register(
                name, [kind, chars](benchmark::State& s) { BM_PeakMemory(s, kind, chars, 2, false); }, 1);
        }
    }
    // The large paste of a user: one road, the text pasted from the clipboard.
    Register(
        "prose_lines/50MB/peak_memory_paste",
        [](benchmark::State& s) { BM_PeakMemory(s, TextKind::ProseLines, 50'000'000, 1, true); }, 1);
}

// ---- Summary -----------------------------------------------------------------------------

const Figures* Find(const std::string& name)
{
    const auto found = g_figures.find(name);
    return found == g_figures.end() ? nullptr : &found->second;
}

std::string Ms(double ms)
{
    if (ms < 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ms < 10 ? "%.2f" : "%.0f", ms);
    return buffer;
}

// "first / warm" milliseconds of one benchmark, "-" for what did not run.
std::string FirstWarm(const std::string& name)
{
    const Figures* f = Find(name);
    if (f == nullptr) return "-";
    return Ms(f->firstMs) + " / " + Ms(f->warmMs);
}

std::string Ratio(const std::string& big, const std::string& small, bool warm)
{
    const Figures* b = Find(big);
    const Figures* s = Find(small);
    if (b == nullptr || s == nullptr) return "-";
    const double x = warm ? b->warmMs : b->firstMs;
    const double y = warm ? s->warmMs : s->firstMs;
    if (x < 0 || y <= 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1fx", x / y);
    return buffer;
}

std::string Counter(const std::string& name, const std::string& counter, const char* format = "%.1f")
{
    const Figures* f = Find(name);
    if (f == nullptr || !f->counters.contains(counter)) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, f->counters.at(counter));
    return buffer;
}

// One counter of a benchmark as a multiple of the same counter of another, "-" when missing.
std::string CounterRatio(const std::string& name, const std::string& reference, const std::string& counter)
{
    const Figures* f = Find(name);
    const Figures* r = Find(reference);
    if (f == nullptr || r == nullptr || !f->counters.contains(counter) || !r->counters.contains(counter)) return "-";
    const double y = r->counters.at(counter);
    if (y <= 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2fx", f->counters.at(counter) / y);
    return buffer;
}

// The warm mean of a benchmark as a multiple of one of its counters, "-" when missing.
std::string WarmOverCounter(const std::string& name, const std::string& counter)
{
    const Figures* f = Find(name);
    if (f == nullptr || f->warmMs < 0 || !f->counters.contains(counter) || f->counters.at(counter) <= 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2fx", f->warmMs / f->counters.at(counter));
    return buffer;
}

// The road of a text minus the road of a 1 KB text of the same kind, first / warm.
std::string LongerThanShort(const std::string& name, const std::string& shortName)
{
    const Figures* f = Find(name);
    const Figures* s = Find(shortName);
    if (f == nullptr || s == nullptr) return "-";
    return "+" + Ms(f->firstMs - s->warmMs) + " / +" + Ms(f->warmMs - s->warmMs);
}

// One line per figure of the performance targets, from the benchmarks that ran; times in
// milliseconds as "first run / warm runs".
void PrintSummary()
{
    if (g_figures.empty()) return;
    std::printf("\nSummary (ms, first run / mean of warm runs; ratios 10 MB to 1 MB)\n");
    for (const char* kind : {"prose_lines", "prose_paragraph", "long_word"}) {
        const std::string k = kind;
        for (const char* step : {"clean_click", "generate_click"}) {
            const std::string one = k + "/1MB/" + step;
            const std::string ten = k + "/10MB/" + step;
            if (Find(one) == nullptr && Find(ten) == nullptr) continue;
            std::printf("%-16s %-15s 1MB %-15s 10MB %-17s ratio first %-6s warm %s", step, kind, FirstWarm(one).c_str(),
                        FirstWarm(ten).c_str(), Ratio(ten, one, false).c_str(), Ratio(ten, one, true).c_str());
            if (std::string_view(step) == "generate_click")
                std::printf("   (rows in fresh memory: 1MB %s, 10MB %s; warm as a multiple of it: 1MB %s, 10MB %s)",
                            Counter(one, "ref_fresh_rows_ms").c_str(), Counter(ten, "ref_fresh_rows_ms").c_str(),
                            WarmOverCounter(one, "ref_fresh_rows_ms").c_str(),
                            WarmOverCounter(ten, "ref_fresh_rows_ms").c_str());
            std::printf("\n");
        }
    }
    for (const char* kind : {"prose_lines", "prose_paragraph"}) {
        const std::string k = kind;
        if (Find(k + "/1MB/paste") != nullptr)
            std::printf("paste into Memo1 %-15s 1MB %s\n", kind, FirstWarm(k + "/1MB/paste").c_str());
    }
    for (const char* road : {"prose_lines/1MB", "prose_paragraph/1MB", "prose_lines/5MB"}) {
        const std::string name = std::string(road) + "/paste_to_lamps";
        const std::string kind = std::string(road).substr(0, std::string(road).find('/'));
        if (Find(name) != nullptr)
            std::printf("paste to lamps   %-19s %-17s longer than 1KB: %s\n", road, FirstWarm(name).c_str(),
                        LongerThanShort(name, kind + "/1KB/paste_to_lamps").c_str());
    }
    if (Find("prose_lines/5MB/qt_document_insert") != nullptr)
        std::printf("Qt's document alone, the 5 MB road's text: %s ms (the road's paste, warm: %s ms)\n",
                    Ms(Find("prose_lines/5MB/qt_document_insert")->warmMs).c_str(),
                    Counter("prose_lines/5MB/paste_to_lamps", "warm_paste_ms", "%.0f").c_str());
    // The steps of each road, warm, beside those of the short text's road.
    for (const char* road :
         {"prose_lines/1KB", "prose_paragraph/1KB", "prose_lines/1MB", "prose_paragraph/1MB", "prose_lines/5MB"}) {
        const std::string name = std::string(road) + "/paste_to_lamps";
        if (Find(name) == nullptr || !Find(name)->counters.contains("warm_paste_ms")) continue;
        std::printf("road steps warm  %-19s", road);
        for (const char* step : RoadStepNames)
            std::printf(" %s %s ms (%s faults)", step,
                        Counter(name, std::string("warm_") + step + "_ms", "%.1f").c_str(),
                        Counter(name, std::string("warm_") + step + "_faults", "%.0f").c_str());
        std::printf("\n");
    }
    for (const char* scale : {"1", "1.25", "1.5", "1.75", "2"}) {
        const std::string name = std::string("transfer_at_scale/") + scale;
        if (Find(name) != nullptr)
            std::printf("transfer at dpr %-5s first %-8s warm median %-8s min %s\n", scale,
                        Counter(name, "first_ms", "%.3f").c_str(), Counter(name, "warm_median_ms", "%.3f").c_str(),
                        Counter(name, "warm_min_ms", "%.3f").c_str());
    }
    for (const char* kind : {"prose_lines", "prose_paragraph", "long_word"}) {
        const std::string name = std::string(kind) + "/10MB/peak_memory";
        if (Find(name) != nullptr)
            std::printf("peak B/char 10MB %-15s road 1 %-6s road 2 %-6s total %s\n", kind,
                        Counter(name, "B_per_char_road1").c_str(), Counter(name, "B_per_char_road2").c_str(),
                        Counter(name, "B_per_char_total").c_str());
    }
    if (Find("prose_lines/50MB/peak_memory_paste") != nullptr) {
        const std::string name = "prose_lines/50MB/peak_memory_paste";
        std::printf(
            "peak B/char 50MB paste, clean, generate: %s (rise per step: paste %s key %s clean %s generate %s "
            "transfer %s)\n",
            Counter(name, "B_per_char_road1").c_str(), Counter(name, "rise_set1").c_str(),
            Counter(name, "rise_key1").c_str(), Counter(name, "rise_clean1").c_str(),
            Counter(name, "rise_generate1").c_str(), Counter(name, "rise_transfer1").c_str());
    }
    if (Find("startup/first_paint_process") != nullptr || Find("startup/first_paint_bare_window") != nullptr)
        std::printf(
            "first paint since main(): window %s ms, bare window with one label %s ms, ratio %s\n",
            Counter("startup/first_paint_process", "since_main_ms").c_str(),
            Counter("startup/first_paint_bare_window", "since_main_ms").c_str(),
            CounterRatio("startup/first_paint_process", "startup/first_paint_bare_window", "since_main_ms").c_str());
    if (Find("startup/first_paint_window_and_bare") != nullptr)
        std::printf("first paint in turn, medians: window %s ms, bare window %s ms, ratio %sx\n",
                    Counter("startup/first_paint_window_and_bare", "window_median_ms").c_str(),
                    Counter("startup/first_paint_window_and_bare", "bare_median_ms").c_str(),
                    Counter("startup/first_paint_window_and_bare", "ratio", "%.2f").c_str());
    for (const char* scale : {"1", "1.25", "1.5", "1.75", "2"}) {
        const std::string name = std::string("running_light_at_scale/") + scale;
        const std::string floor = std::string("repaint_floor_at_scale/") + scale;
        if (Find(name) != nullptr)
            std::printf(
                "running light 10 ms at dpr %-5s CPU %% of one core: median %s (min %s, max %s), %s the figure "
                "at dpr 1 (goal: 2 %%)\n",
                scale, Counter(name, "cpu_pct_one_core_median", "%.2f").c_str(),
                Counter(name, "cpu_pct_one_core_min", "%.2f").c_str(),
                Counter(name, "cpu_pct_one_core_max", "%.2f").c_str(),
                CounterRatio(name, "running_light_at_scale/1", "cpu_pct_one_core_median").c_str());
        if (Find(floor) != nullptr)
            std::printf(
                "  Qt's floor at dpr %-5s (a bare window repainting one column every 10 ms): median %s %%, "
                "the running light %s that\n",
                scale, Counter(floor, "cpu_pct_one_core_median", "%.2f").c_str(),
                CounterRatio(name, floor, "cpu_pct_one_core_median").c_str());
    }
    for (const char* where : {"window", "group_box_stand_in"}) {
        const std::string name = std::string("running_light/10ms/") + where;
        if (Find(name) != nullptr)
            std::printf("running light 10 ms %-19s CPU %% of one core: median %s (min %s, max %s), %s steps a run\n",
                        where, Counter(name, "cpu_pct_one_core_median", "%.2f").c_str(),
                        Counter(name, "cpu_pct_one_core_min", "%.2f").c_str(),
                        Counter(name, "cpu_pct_one_core_max", "%.2f").c_str(),
                        Counter(name, "steps_per_run", "%.0f").c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const Clock::time_point mainStart = Clock::now();
    UseFullSizeScreen();
    if (argc > 1 && std::string_view(argv[1]) == windowbench::FirstPaintMode)
        return windowbench::RunFirstPaint(argc, argv, mainStart);
    const std::vector<std::string> arguments(argv, argv + argc);
    QApplication app(argc, argv);
    const double appMs = MsSince(mainStart);
    if (const std::optional<int> status = windowbench::RunChildMode(arguments, mainStart, appMs)) return *status;

    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    g_road.reset();
    return 0;
}
