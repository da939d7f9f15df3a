// The program's words, each spelled out as the design gives it (the texts it leaves to us as
// we chose them), and what the window hands the toolkit and the panel: the same texts.
#include <QTest>

#include <vector>

#include "panel/panel_words.h"
#include "toolkit/toolkit_words.h"
#include "ui/Unit1.h"
#include "ui/words.h"

namespace {

// Checks the program's texts against spellings typed out a second time by hand. Table() pairs each
// text as the code holds it with its literal, spelledOut_data() turns these pairs into Qt Test
// data rows, and spelledOut() compares one row per run. The toolkit and panel texts are read from
// the structs those two parts use, so initTestCase(), which Qt Test runs first, has to make a
// window before Table() is called.
struct Spelled {
    // The row's tag in Qt Test's output, also usable to run one row alone, as in "spelledOut:panel
    // red".
    const char* row;
    // UTF-8, not owned. A null pointer would become a null QString and fail its row, since no
    // expected text is empty.
    const char* used;
    // Typed out as a literal and not taken from words::, because a constant compared with itself
    // would pass whatever it said.
    const char* expected;
};

}  // namespace

class WordsTest : public QObject {
    Q_OBJECT

private:
    // Each text of ui/words.h and where the window put it, beside its literal spelling.
    static std::vector<Spelled> Table()
    {
        const led::ToolkitWords& t = led::UsedToolkitWords();
        const led::PanelWords& p = led::UsedPanelWords();
        // Texts are compared raw: "%1" stays a placeholder and the "&" of a shortcut counts as a
        // character. A word handed on has a row for each place, so if "panel red" fails while
        // "Red" passes, the handover is at fault and not the word.
        return {
            {"Attention", words::Attention, "Achtung"},
            {"EmptyInput", words::EmptyInput, "Die Eingabeseite darf nicht leer sein!"},
            {"OutOfMemory", words::OutOfMemory, "Der Text ist zu groß für den verfügbaren Arbeitsspeicher!"},
            {"PasteBrokenOff", words::PasteBrokenOff,
             "Der Text aus der Zwischenablage kam nicht vollständig an und wurde nicht eingefügt!"},
            {"Edit2Name", words::Edit2Name, "LED-Farbe"},
            {"CleanedText", words::CleanedText, "Bereinigter Text: %1"},
            {"CleanedTextGoesOn", words::CleanedTextGoesOn, "%1 … und %2 weitere Zeichen"},
            {"CleanedTextEmpty", words::CleanedTextEmpty, "Der bereinigte Text ist leer."},
            {"GeneratedCells", words::GeneratedCells, "Matrix generiert: %1 Zeichenzellen"},
            {"GeneratedOneCell", words::GeneratedOneCell, "Matrix generiert: 1 Zeichenzelle"},
            {"LampsShow", words::LampsShow, "Die Lampen zeigen %1"},
            {"LampsOff", words::LampsOff, "Alle Lampen sind aus."},
            {"RunningLightStarted", words::RunningLightStarted, "Lauflicht läuft."},
            {"RunningLightWithoutPattern", words::RunningLightWithoutPattern,
             "Kein Muster übertragen, das Lauflicht läuft nicht."},
            {"RunningLightStopped", words::RunningLightStopped, "Lauflicht angehalten."},
            {"ResetDone", words::ResetDone, "Zurückgesetzt: beide Textfelder sind leer, alle Lampen aus."},
            {"MemosCleared", words::MemosCleared, "Eingabetext und bereinigter Text gelöscht."},
            {"CloseCaption", words::CloseCaption, "S&chließen"},
            {"RetryCaption", words::RetryCaption, "&Wiederholen"},
            {"Red", words::Red, "Rot"},
            {"Green", words::Green, "Grün"},
            {"Blue", words::Blue, "Blau"},
            {"Yellow", words::Yellow, "Gelb"},
            {"CharactersInColour", words::CharactersInColour, "\"%1\" in %2"},
            {"AllLampsLit", words::AllLampsLit, "Alle %1 Lampen leuchten in %2"},
            {"ColumnsLit", words::ColumnsLit, "%1 von %2 Spalten %3 in %4"},
            {"LightsOne", words::LightsOne, "leuchtet"},
            {"LightsMany", words::LightsMany, "leuchten"},
            {"ListComma", words::ListComma, ", "},
            {"ListAnd", words::ListAnd, " und "},
            {"NoDisplayFound", words::NoDisplayFound, "keine grafische Anzeige gefunden"},
            {"DisplayUnreachable", words::DisplayUnreachable, "grafische Anzeige nicht erreichbar"},
            {"DisplayNotSet", words::DisplayNotSet, "DISPLAY/WAYLAND_DISPLAY ist nicht gesetzt"},
            {"toolkit closeCaption", t.closeCaption, "S&chließen"},
            {"toolkit retryCaption", t.retryCaption, "&Wiederholen"},
            {"toolkit outOfMemoryTitle", t.outOfMemoryTitle, "Achtung"},
            {"toolkit outOfMemoryText", t.outOfMemoryText, "Der Text ist zu groß für den verfügbaren Arbeitsspeicher!"},
            {"toolkit pasteFailedTitle", t.pasteFailedTitle, "Achtung"},
            {"toolkit pasteFailedText", t.pasteFailedText,
             "Der Text aus der Zwischenablage kam nicht vollständig an und wurde nicht eingefügt!"},
            {"panel red", p.red, "Rot"},
            {"panel green", p.green, "Grün"},
            {"panel blue", p.blue, "Blau"},
            {"panel yellow", p.yellow, "Gelb"},
            {"panel charactersInColour", p.charactersInColour, "\"%1\" in %2"},
            {"panel allLampsLit", p.allLampsLit, "Alle %1 Lampen leuchten in %2"},
            {"panel columnsLit", p.columnsLit, "%1 von %2 Spalten %3 in %4"},
            {"panel lightsOne", p.lightsOne, "leuchtet"},
            {"panel lightsMany", p.lightsMany, "leuchten"},
            {"panel listComma", p.listComma, ", "},
            {"panel listAnd", p.listAnd, " und "},
        };
    }

private slots:
    // The window is destroyed when this returns, before any row is read, so the words it hands
    // over must outlive it.
    void initTestCase()
    {
        // The window hands the words over as it is made.
        const TForm1 form;
    }

    // Qt Test pairs this with spelledOut() by the "_data" suffix; renaming one means renaming the
    // other.
    void spelledOut_data()
    {
        // Columns come before the first newRow(), and their names and types must match the QFETCH
        // lines in spelledOut().
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("expected");
        // Decoding as UTF-8 matters for the umlauts: "Grün" is five bytes but four characters.
        for (const Spelled& s : Table())
            QTest::newRow(s.row) << QString::fromUtf8(s.used) << QString::fromUtf8(s.expected);
    }

    // A failed QCOMPARE ends only the current row's run, so one pass reports every wrong text.
    void spelledOut()
    {
        QFETCH(QString, used);
        QFETCH(QString, expected);
        QCOMPARE(used, expected);
    }
};

// Supplies main() with a QApplication, which must exist before initTestCase() can create a widget.
QTEST_MAIN(WordsTest)

#include "words_test.moc"
