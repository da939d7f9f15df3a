#pragma once

// The program's own words: every German text of the window that the C++ code holds, once.
// The captions and the sample text that the form description sets stay in Unit1.ui.
// All texts are UTF-8.

namespace words {

// The box for an empty Memo1.
inline constexpr const char* Attention = "Achtung";
inline constexpr const char* EmptyInput = "Die Eingabeseite darf nicht leer sein!";

// The box for a paste from another program whose text broke off on its way.
inline constexpr const char* PasteBrokenOff =
    "Der Text aus der Zwischenablage kam nicht vollständig an und wurde nicht eingefügt!";

// Edit2 has no caption of its own; "LED-Farbwahl" names the spinner beside it.
inline constexpr const char* Edit2Name = "LED-Farbe";

}  // namespace words
