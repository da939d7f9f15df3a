#pragma once

#include <QtGlobal>

// Waiting for states rather than for fixed times, for checks that something does NOT happen.
namespace ledtest {

// Posts a marker behind every event now queued (at the lowest priority) and processes events
// until it arrives, `rounds` times over, so that what the earlier events posted in turn (an
// update request, the paint it brings) has been delivered too. False when a marker did not
// arrive within `timeoutMs`.
bool DrainPostedEvents(int rounds = 2, int timeoutMs = 30000);

// Starts a precise timer of `intervalMs`, processes events until it has fired `count` times and
// then drains the posted events: a timer of that interval started now would have fired as often
// by then. The span of a "nothing happens" check whose subject is a timer. Returns the
// milliseconds that passed (measured), or -1 when the reference timer did not fire in time.
qint64 LetTimerIntervalsPass(int intervalMs, int count, int timeoutMs = 30000);

}  // namespace ledtest
