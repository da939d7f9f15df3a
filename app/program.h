#pragma once

#include <functional>

class TForm1;

namespace led {

// Called with the window just before it is first shown; benchmarks watch its first paint
// from here.
using BeforeShow = std::function<void(TForm1& window)>;

// The program from main() on: the application object (or one line on stderr and status 1
// without a usable display), the window shown, then the event loop until the window closes;
// returns the exit status. The font configuration loads on another core while the
// application object is made; what the window's first paint does not need, the window
// icon, is set once the window has been painted.
int RunProgram(int& argc, char** argv, const BeforeShow& beforeShow = {});

}  // namespace led
