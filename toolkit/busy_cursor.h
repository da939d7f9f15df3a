#pragma once

#include <QtGlobal>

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

}  // namespace led
