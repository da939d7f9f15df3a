#pragma once

// The program's own words: every German text of the window that the C++ code holds, once.
// The captions and the sample text that the form description sets stay in Unit1.ui.
// All texts are UTF-8.

namespace words {

// The box for an empty Memo1.
inline constexpr const char* Attention = "Achtung";
inline constexpr const char* EmptyInput = "Die Eingabeseite darf nicht leer sein!";

// Edit2 has no caption of its own; "LED-Farbwahl" names the spinner beside it.
inline constexpr const char* Edit2Name = "LED-Farbe";

// What a screen reader is told after each step (ui/announcements.h); %1 stands for a number
// or a text.
inline constexpr const char* CleanedText = "Bereinigter Text: %1";
inline constexpr const char* CleanedTextGoesOn = "%1 … und %2 weitere Zeichen";
inline constexpr const char* CleanedTextEmpty = "Der bereinigte Text ist leer.";
inline constexpr const char* GeneratedCells = "Matrix generiert: %1 Zeichenzellen";
inline constexpr const char* GeneratedOneCell = "Matrix generiert: 1 Zeichenzelle";
inline constexpr const char* LampsShow = "Die Lampen zeigen %1";
inline constexpr const char* LampsOff = "Alle Lampen sind aus.";
inline constexpr const char* RunningLightStarted = "Lauflicht läuft.";
inline constexpr const char* RunningLightWithoutPattern = "Kein Muster übertragen, das Lauflicht läuft nicht.";
inline constexpr const char* RunningLightStopped = "Lauflicht angehalten.";
inline constexpr const char* ResetDone = "Zurückgesetzt: beide Textfelder sind leer, alle Lampen aus.";
inline constexpr const char* MemosCleared = "Eingabetext und bereinigter Text gelöscht.";

}  // namespace words
