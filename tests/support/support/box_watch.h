#pragma once

#include <QString>
#include <functional>

// The title and text ("title|text") of the first message box that opens while `action` runs
// or, after it, within `waitMs`; the box is closed at once. Empty when none opened. A box
// runs its own event loop, so a timer looks for it.
QString BoxTextDuring(const std::function<void()>& action, int waitMs = 0);
