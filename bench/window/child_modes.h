#pragma once

#include <optional>
#include <string>
#include <vector>

#include "window_steps.h"

// The measurements that need a process of their own, each the window_bench program started
// by one of its benchmarks with the mode's first argument. Each prints its figures as one
// line of name=value pairs.
namespace windowbench {

// Start-up from process launch to the first painted window.
inline constexpr char FirstPaintMode[] = "--first-paint";
// The same for a bare window with one label.
inline constexpr char FirstPaintBareMode[] = "--first-paint-bare";
// Transfer clicks at the device pixel ratio that QT_SCALE_FACTOR sets.
inline constexpr char TransferAtScaleMode[] = "--transfer-at-scale";
// Peak memory of roads: --road-memory CHARS KIND ROADS [paste].
inline constexpr char RoadMemoryMode[] = "--road-memory";

// Runs the child mode `arguments` name (arguments[0] is the program) and returns its exit
// status; nothing when no child mode is named. `mainStart` is when main() began, `appMs` how
// long making the application object took.
std::optional<int> RunChildMode(const std::vector<std::string>& arguments, Clock::time_point mainStart, double appMs);

}  // namespace windowbench
