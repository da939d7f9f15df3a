#pragma once

#include <optional>
#include <string>
#include <vector>

#include "window_steps.h"

// The measurements that need a process of their own, each the window_bench program started
// by one of its benchmarks with the mode's first argument. Each prints its figures as one
// line of name=value pairs.
namespace windowbench {

// Start-up from main() to the first painted window: the program's own steps (RunProgram), so
// that all main() does before its first paint is measured. Runs instead of the benchmark's
// own application object.
inline constexpr char FirstPaintMode[] = "--first-paint";
// The same for a bare window with one label.
inline constexpr char FirstPaintBareMode[] = "--first-paint-bare";
// Transfer clicks at the device pixel ratio that QT_SCALE_FACTOR sets.
inline constexpr char TransferAtScaleMode[] = "--transfer-at-scale";
// The running light at 10 ms in the real window at the device pixel ratio that
// QT_SCALE_FACTOR sets: the CPU it takes.
inline constexpr char RunningLightMode[] = "--running-light";
// Qt's own cost of the least a running-light step paints, at the device pixel ratio that
// QT_SCALE_FACTOR sets: a bare window of the designed size whose one plain widget, as large
// and placed as the lamps, repaints the column that comes in every 10 ms.
inline constexpr char RepaintFloorMode[] = "--repaint-floor";
// Peak memory of roads: --road-memory CHARS KIND ROADS [paste].
inline constexpr char RoadMemoryMode[] = "--road-memory";

// Runs FirstPaintMode: the program, from its application object on, until its window has been
// painted; prints the milliseconds since mainStart. Returns the exit status.
int RunFirstPaint(int& argc, char** argv, Clock::time_point mainStart);

// Runs the child mode `arguments` name (arguments[0] is the program) and returns its exit
// status; nothing when no child mode is named. `mainStart` is when main() began, `appMs` how
// long making the application object took.
std::optional<int> RunChildMode(const std::vector<std::string>& arguments, Clock::time_point mainStart, double appMs);

}  // namespace windowbench
