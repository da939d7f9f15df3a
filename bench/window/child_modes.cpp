#include "child_modes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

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

// The first paint of a fresh process of this program (FirstPaintMode).
int RunFirstPaint(Clock::time_point mainStart, double appMs)
{
    const Clock::time_point formStart = Clock::now();
    TForm1 form;
    const double formMs = MsSince(formStart);
    const Clock::time_point showStart = Clock::now();
    PaintWatch watch({&form, LampGrid, form.Memo1->viewport()});
    form.show();
    watch.processEventsUntilAllPainted(showStart);
    const double paintMs = MsSince(showStart);
    std::printf("app_ms=%.3f form_ms=%.3f show_paint_ms=%.3f since_main_ms=%.3f\n", appMs, formMs, paintMs,
                MsSince(mainStart));
    std::fflush(stdout);
    return 0;
}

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

std::optional<int> RunChildMode(const std::vector<std::string>& arguments, Clock::time_point mainStart, double appMs)
{
    const auto argument = [&arguments](std::size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    const std::string mode = argument(1);
    if (mode == FirstPaintMode) return RunFirstPaint(mainStart, appMs);
    if (mode == FirstPaintBareMode) return RunFirstPaintBare(mainStart, appMs);
    if (mode == TransferAtScaleMode) return RunTransferAtScale();
    if (mode == RoadMemoryMode) {
        const std::optional<TextKind> kind = ledtest::TextKindFromName(argument(3));
        if (!kind || argument(2).empty()) return 2;
        const int roads = arguments.size() > 4 ? std::atoi(arguments[4].c_str()) : 1;
        return RunRoadsForMemory(*kind, std::stoull(argument(2)), roads, argument(5) == "paste");
    }
    return std::nullopt;
}

}  // namespace windowbench
