#pragma once

#include "support/paint_watch.h"

class QWidget;
class TForm1;

namespace led {
class Memo;
}

// The steps of the road in the real main window, each timed until the window has repainted
// what it changes; shared by the benchmarks and by the child processes they start.
namespace windowbench {

using ledtest::Clock;
using ledtest::MsSince;
using ledtest::TimeUntilPainted;

// Untimed: lets every pending change land and paints the whole window once.
void Settle(QWidget& window);

void PlaceCursor(led::Memo* memo, bool atEnd);

// Each returns the milliseconds until repainted, or -1 (see TimeUntilPainted).
double ClickClean(TForm1& f);
double ClickGenerate(TForm1& f);
double ClickTransfer(TForm1& f);
double TypeIntoMemo1(TForm1& f);  // one keystroke, ä

}  // namespace windowbench
