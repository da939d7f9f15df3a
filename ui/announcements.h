#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// What the window tells a screen reader after each step of the road, in words (ui/words.h).
// The window announces each result once, through its announcer (toolkit/announcer.h), so that
// it is heard without moving the focus; nothing is announced while the lamps move.
namespace announcements {

// The most characters of a cleaned text that are read out.
inline constexpr std::size_t CleanedTextSpoken = 200;

// After a clean: the cleaned text (Windows-1252 bytes), its first CleanedTextSpoken characters
// and how many more there are when it is longer, or that it is empty.
QString Cleaned(std::string_view cleanText);

// After a generate: how many character cells the row patterns hold.
QString Generated(std::size_t cells);

// After a transfer: what the lamps show, in the words of the lamp grid's description
// ("\"Hallo Welt\" in Rot"), or that every lamp is off when the description is empty.
QString LampsShow(const QString& lampDescription);

// After the start button: whether the running light runs.
QString RunningLightStarted(bool runs);

// After a reset, which stops a running light.
QString Reset(bool runningLightStopped);

// After "Eingabetext löschen".
QString MemosCleared();

}  // namespace announcements
