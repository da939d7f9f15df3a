#pragma once

namespace led {

// The texts the panel shows or says in the program's language, as UTF-8. The program hands
// them over once at start-up, before a colour is chosen or the lamps are described; the
// panel keeps the pointers, so the texts must live for the whole run (string literals do).
// %1, %2, ... are the places QString::arg() fills.
struct PanelWords {
    // The names of the LED colours, the spinner's positions 1 to 4.
    const char* red = "";
    const char* green = "";
    const char* blue = "";
    const char* yellow = "";
    // What the lamps show: %1 the characters in view, %2 the colour's name.
    const char* charactersInColour = "";
    // Every lamp lit: %1 the number of lamps, %2 the colours.
    const char* allLampsLit = "";
    // Some columns lit: %1 of %2 columns, %3 lightsOne or lightsMany, %4 the colours.
    const char* columnsLit = "";
    const char* lightsOne = "";
    const char* lightsMany = "";
    // Between the colours of a list: listComma between all but the last two, listAnd before
    // the last.
    const char* listComma = "";
    const char* listAnd = "";
};

// Replaces the texts in use.
void SetPanelWords(const PanelWords& words);

// The texts in use. Requires: SetPanelWords was called (checked with Q_ASSERT).
const PanelWords& UsedPanelWords();

}  // namespace led
