#pragma once

#include <QtGlobal>

namespace led {

// Runs without a break opportunity longer than this many characters switch the memo and the
// text view to wrapping anywhere: Qt's word-boundary wrap costs time in proportion to the
// length of such a run for every character of it, and the text view wraps as a memo does.
inline constexpr qsizetype LongRun = 256;

}  // namespace led
