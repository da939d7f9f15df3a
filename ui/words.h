#pragma once

// The program's own words: every German text of the window that the C++ code holds, once.
// The captions and the sample text that the form description sets stay in Unit1.ui. The
// toolkit and the panel get theirs handed over at start-up (TForm1's constructor).
// All texts are UTF-8; %1, %2, ... are the places QString::arg() fills.

namespace words {

// The box for an empty Memo1, and the one for a step that needs more memory than there is.
inline constexpr const char* Attention = "Achtung";
inline constexpr const char* EmptyInput = "Die Eingabeseite darf nicht leer sein!";
inline constexpr const char* OutOfMemory = "Der Text ist zu groß für den verfügbaren Arbeitsspeicher!";

// The box for a paste from another program whose text broke off on its way.
inline constexpr const char* PasteBrokenOff =
    "Der Text aus der Zwischenablage kam nicht vollständig an und wurde nicht eingefügt!";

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
// The captions a button of a stock kind takes where it has none of its own (BitBtn3, BitBtn6).
inline constexpr const char* CloseCaption = "S&chließen";
inline constexpr const char* RetryCaption = "&Wiederholen";

// The LED colours in Edit2, by the spinner's positions 1 to 4.
inline constexpr const char* Red = "Rot";
inline constexpr const char* Green = "Grün";
inline constexpr const char* Blue = "Blau";
inline constexpr const char* Yellow = "Gelb";

// What the lamp grid tells a screen reader it shows: the characters in view and their colour
// (%1, %2); all lamps lit (%1 lamps, %2 colours); %1 of %2 columns lit (%3 the verb for one
// or for several columns, %4 the colours); colours listed as "Rot, Grün und Blau".
inline constexpr const char* CharactersInColour = "\"%1\" in %2";
inline constexpr const char* AllLampsLit = "Alle %1 Lampen leuchten in %2";
inline constexpr const char* ColumnsLit = "%1 von %2 Spalten %3 in %4";
inline constexpr const char* LightsOne = "leuchtet";
inline constexpr const char* LightsMany = "leuchten";
inline constexpr const char* ListComma = ", ";
inline constexpr const char* ListAnd = " und ";

// The German half of the one line on stderr when there is no usable display (app/).
inline constexpr const char* NoDisplayFound = "keine grafische Anzeige gefunden";
inline constexpr const char* DisplayUnreachable = "grafische Anzeige nicht erreichbar";
inline constexpr const char* DisplayNotSet = "DISPLAY/WAYLAND_DISPLAY ist nicht gesetzt";

}  // namespace words
