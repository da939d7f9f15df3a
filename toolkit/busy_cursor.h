#pragma once

#include <QTimer>
#include <QtGlobal>

#include <memory>

namespace led {

// Shows the busy cursor (Qt::WaitCursor, over every window of the application) while it
// lives, when the work it covers is large enough to take longer than about 100 ms; smaller
// work shows nothing, so short clicks do not make the cursor flicker. `characters` is the
// size of the work: the number of characters of text the work goes through.
class BusyCursor {
public:
    explicit BusyCursor(qsizetype characters);
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // From this many characters on the cursor shows. Cleaning, generating and pasting go
    // through about 5 to 20 characters a microsecond on a current desktop, so this is
    // 15 to 50 ms there and about 100 ms on a machine a few times slower.
    static constexpr qsizetype Threshold = 256 * 1024;

private:
    bool shown_;
};

// Covers a wait whose length nobody knows beforehand: another program that is asked for
// the clipboard and may answer at once or never. Once the wait has lasted WaitThreshold the
// application's windows show the busy cursor until it ends. The waiting thread runs no
// event loop meanwhile (X11's clipboard waits without one), so on X11 a helper thread sets
// the cursor on the windows itself; elsewhere nothing shows.
class BusyWait {
public:
    BusyWait();
    ~BusyWait();

    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    static constexpr int WaitThresholdMs = 100;

private:
    class Watch;
    std::unique_ptr<Watch> watch_;
};

// The busy cursor (Qt::WaitCursor, over every window of the application) from WaitThreshold
// after it is made until it is destroyed, for work that goes on while the event loop runs (a
// paste arriving from another program): the timer that shows it runs in that loop.
class BusyWhileLoopRuns {
public:
    BusyWhileLoopRuns();
    ~BusyWhileLoopRuns();

    BusyWhileLoopRuns(const BusyWhileLoopRuns&) = delete;
    BusyWhileLoopRuns& operator=(const BusyWhileLoopRuns&) = delete;

private:
    QTimer timer_;
    bool shown_ = false;
};

}  // namespace led
