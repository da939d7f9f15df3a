/*
 * Replaces both word sets in one call, so that checks can compare against fixed German wording.
 */
#include "support/german_words.h"

#include "panel/panel_words.h"
#include "toolkit/toolkit_words.h"

void UseGermanWords()
{
    // The ampersand marks the access key: C in "S&chließen", W in "&Wiederholen".
    led::SetToolkitWords(
        {.closeCaption = "S&chließen",
         .retryCaption = "&Wiederholen",
         .outOfMemoryTitle = "Achtung",
         .outOfMemoryText = "Der Text ist zu groß für den verfügbaren Arbeitsspeicher!",
         .pasteFailedTitle = "Achtung",
         .pasteFailedText = "Der Text aus der Zwischenablage kam nicht vollständig an und wurde nicht eingefügt!"});
    // A changed wording may move the numbered places but must keep their numbers; the spaces in
    // listComma and listAnd are part of the text.
    led::SetPanelWords({.red = "Rot",
                        .green = "Grün",
                        .blue = "Blau",
                        .yellow = "Gelb",
                        .charactersInColour = "\"%1\" in %2",
                        .allLampsLit = "Alle %1 Lampen leuchten in %2",
                        .columnsLit = "%1 von %2 Spalten %3 in %4",
                        .lightsOne = "leuchtet",
                        .lightsMany = "leuchten",
                        .listComma = ", ",
                        .listAnd = " und "});
}
