/*
 * Checks the German sentences that describe the lamp grid to assistive technology, and when they
 * may change. Data tables feed the reference description of a running text, the colour names and
 * the sentence about lit columns. The last test replays timed events on one grid and one
 * description object, and compares the grid's accessible description after each event. The
 * expected texts are German, so the German words are installed once before the first test.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include <QObject>
#include <QTest>

#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_description.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "support/german_words.h"
#include "support/group_box2.h"
#include "support/lamp_description_oracle.h"

namespace {

// The closing space is the last character and gets no cell, which leaves exactly 20 cells, A to T,
// in columns 1 to 120.
const std::string Letters20 = "ABCDEFGHIJKLMNOPQRST ";

}  // namespace

// Qt Test runs the private slots as tests and calls the slot with the suffix _data first to fill
// the rows for its namesake.
class LampDescriptionTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots; the colour names and sentences below are
    // looked up in these words.
    void initTestCase() { UseGermanWords(); }
    void describesShownCharacters_data();
    void describesShownCharacters();
    void colourNames_data();
    void colourNames();
    void litColumns_data();
    void litColumns();
    void colourLists_data();
    void colourLists();
    void changesAtMostEveryTwoSeconds_data();
    void changesAtMostEveryTwoSeconds();
};

void LampDescriptionTest::describesShownCharacters_data()
{
    QTest::addColumn<QByteArray>("text");  // Windows-1252 bytes
    // The text column at the grid's left edge, counted from 1; the view reaches to firstColumn +
    // 101. Values below 1 put dark columns before the text.
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QString>("expected");

    const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
    QTest::newRow("empty text") << QByteArray() << 1 << led::clRed << QString();
    QTest::newRow("the last character is not rendered") << QByteArray("A") << 1 << led::clRed << QString();
    // B is the last character and gets no cell, so only A is described.
    QTest::newRow("two characters") << QByteArray("AB") << 1 << led::clRed << QStringLiteral("\"A\" in Rot");
    QTest::newRow("glyphless characters add no cell")
        << QByteArray("A\xFCvB\xDF ") << 1 << led::clLime << QString::fromUtf8("\"AB\" in Grün");
    QTest::newRow("only blank cells") << QByteArray("    ") << 1 << led::clRed << QString();
    // Columns 1 to 102 hold 102 / 6 = 17 whole cells, A to Q.
    QTest::newRow("17 of 20 cells") << bytes(Letters20) << 1 << led::clBlue
                                    << QStringLiteral("\"ABCDEFGHIJKLMNOPQ\" in Blau");
    // Columns 7 to 108 are cells 2 to 18, B to R.
    QTest::newRow("one cell further") << bytes(Letters20) << 7 << led::clRed
                                      << QStringLiteral("\"BCDEFGHIJKLMNOPQR\" in Rot");
    // A's dots lie in columns 1 to 5, so column 5 alone keeps it in the description. At the right,
    // column 106 already belongs to R, which covers 103 to 108.
    QTest::newRow("first cell's last dot column in view")
        << bytes(Letters20) << 5 << led::clRed << QStringLiteral("\"ABCDEFGHIJKLMNOPQR\" in Rot");
    // Column 6 is A's gap and has no dots, so A drops out although one of its columns is still in
    // view.
    QTest::newRow("only the first cell's gap in view")
        << bytes(Letters20) << 6 << led::clRed << QStringLiteral("\"BCDEFGHIJKLMNOPQR\" in Rot");
    // The view covers -95 to 6, so of the text only A's six columns show.
    QTest::newRow("dark lead-in before the text")
        << bytes(Letters20) << -95 << led::clYellow << QStringLiteral("\"A\" in Gelb");
    // The view ends at -200 + 101 = -99, before the text's first column.
    QTest::newRow("all of the lead-in") << bytes(Letters20) << -200 << led::clRed << QString();
    // The 20 cells end at column 120, so a view from 121 holds none of them.
    QTest::newRow("past the end") << bytes(Letters20) << 6 * 20 + 1 << led::clRed << QString();
    // The view, columns 7 to 108, holds blank cells 2 to 18; A is cell 1 and B is cell 22, from
    // column 127. A view without a lit dot gives an empty description, not a quoted run of spaces.
    QTest::newRow("blank cells in view, lit ones outside")
        << bytes("A" + std::string(20, ' ') + "B ") << 7 << led::clRed << QString();
    QTest::newRow("spaces between lit cells are kept")
        << bytes("A   B ") << 1 << led::clRed << QStringLiteral("\"A   B\" in Rot");
    // Quotes in the text are not escaped, so they stand directly next to the enclosing ones. Byte
    // \x80 has to come out as the euro sign.
    QTest::newRow("double quote and euro sign")
        << QByteArray("\"5 \x80\" ") << 1 << led::clRed << QString::fromUtf8("\"\"5 €\"\" in Rot");
    QTest::newRow("colour without a name")
        << QByteArray("AB") << 1 << qRgb(0x12, 0x34, 0x56) << QStringLiteral("\"A\" in #123456");
}

void LampDescriptionTest::describesShownCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(int, firstColumn);
    QFETCH(QRgb, color);
    QFETCH(QString, expected);
    const std::string source = text.toStdString();
    // This pins the reference in ledtest to texts written by hand. The patterns must come from the
    // same source string, as both are passed in together.
    QCOMPARE(ledtest::ReferenceLampDescription(source, led::BuildRowPatterns(source), firstColumn, color), expected);
}

void LampDescriptionTest::colourNames_data()
{
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QString>("name");
    QTest::newRow("red") << led::clRed << QStringLiteral("Rot");
    QTest::newRow("lime") << led::clLime << QString::fromUtf8("Grün");
    QTest::newRow("blue") << led::clBlue << QStringLiteral("Blau");
    QTest::newRow("yellow") << led::clYellow << QStringLiteral("Gelb");
    // A colour outside the LED colours falls back to its lower-case hex value.
    QTest::newRow("silver is no LED colour") << led::clSilver << QStringLiteral("#c0c0c0");
}

void LampDescriptionTest::colourNames()
{
    QFETCH(QRgb, color);
    QFETCH(QString, name);
    QCOMPARE(led::LedColorName(color), name);
}

void LampDescriptionTest::litColumns_data()
{
    QTest::addColumn<int>("columns");  // columns 1 to `columns` lit, whole
    QTest::addColumn<QRgb>("first");   // the colour of column 1
    QTest::addColumn<QRgb>("others");  // the colour of the other lit columns
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << led::clRed << led::clRed << QString();
    // A single column needs the singular verb, "leuchtet"; from two on it is "leuchten".
    QTest::newRow("one") << 1 << led::clRed << led::clRed << QStringLiteral("1 von 102 Spalten leuchtet in Rot");
    QTest::newRow("two") << 2 << led::clBlue << led::clBlue << QStringLiteral("2 von 102 Spalten leuchten in Blau");
    QTest::newRow("101") << 101 << led::clRed << led::clRed << QStringLiteral("101 von 102 Spalten leuchten in Rot");
    // Once all 102 columns are lit the sentence counts lamps instead: 7 x 102 = 714.
    QTest::newRow("all") << 102 << led::clYellow << led::clYellow << QStringLiteral("Alle 714 Lampen leuchten in Gelb");
    QTest::newRow("two colours") << 30 << led::clRed << led::clLime
                                 << QString::fromUtf8("30 von 102 Spalten leuchten in Rot und Grün");
    QTest::newRow("all in two colours") << 102 << led::clLime << led::clBlue
                                        << QString::fromUtf8("Alle 714 Lampen leuchten in Grün und Blau");
}

void LampDescriptionTest::litColumns()
{
    QFETCH(int, columns);
    QFETCH(QRgb, first);
    QFETCH(QRgb, others);
    QFETCH(QString, expected);
    led::LampColors lamps;
    // With 0 columns nothing is set, so a default LampColors has to give the empty text.
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= led::LampColors::Rows; ++r) lamps.set(r, c, c == 1 ? first : others);
    QCOMPARE(led::DescribeLitColumns(lamps), expected);
}

void LampDescriptionTest::colourLists_data()
{
    // Column k (1-based) lit whole in colour k of the list; the rest of the list's colour
    // repeated to the right where `all` is set.
    QTest::addColumn<QList<QRgb>>("colours");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three colours") << QList<QRgb>{led::clRed, led::clLime, led::clBlue} << false
                                   << QString::fromUtf8("3 von 102 Spalten leuchten in Rot, Grün und Blau");
    QTest::newRow("four colours") << QList<QRgb>{led::clRed, led::clLime, led::clBlue, led::clYellow} << false
                                  << QString::fromUtf8("4 von 102 Spalten leuchten in Rot, Grün, Blau und Gelb");
    // Blue lights columns 1 and 3 but is named once, at its first place, while the count still
    // says 4 columns.
    QTest::newRow("in the order of their first column")
        << QList<QRgb>{led::clBlue, led::clRed, led::clBlue, led::clLime} << false
        << QString::fromUtf8("4 von 102 Spalten leuchten in Blau, Rot und Grün");
    // Yellow lights column 1, red column 2 and lime columns 3 to 102.
    QTest::newRow("all in three colours") << QList<QRgb>{led::clYellow, led::clRed, led::clLime} << true
                                          << QString::fromUtf8("Alle 714 Lampen leuchten in Gelb, Rot und Grün");
}

void LampDescriptionTest::colourLists()
{
    QFETCH(QList<QRgb>, colours);
    QFETCH(bool, all);
    QFETCH(QString, expected);
    led::LampColors lamps;
    const int columns = all ? led::LampColors::Columns : int(colours.size());
    // The index stops at the last colour: with three colours, column 5 takes min(5, 3) - 1 = 2,
    // the third one.
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= led::LampColors::Rows; ++r)
            lamps.set(r, c, colours[std::min<qsizetype>(c, colours.size()) - 1]);
    QCOMPARE(led::DescribeLitColumns(lamps), expected);
}

// One owner for the grid's description: the transfer and the reset at once, the running
// light's steps and the sweep's ticks at most once in two seconds, the end of the sweep at
// once. Each row is a sequence of events at times in milliseconds and the description after
// each.
void LampDescriptionTest::changesAtMostEveryTwoSeconds_data()
{
    QTest::addColumn<QStringList>("events");  // "ms what", what: transfer, reset, step:TEXT, dark, tick, end
    QTest::addColumn<QStringList>("expected");
    const auto row = [](const char* name, QStringList events, QStringList expected) {
        QTest::newRow(name) << events << expected;
    };
    // The limit is inclusive: the change at 0 holds back 1999 but not 2000. The change made at
    // 2000 then holds back 2040.
    row("transfer, then steps held back for two seconds",
        {"0 transfer", "40 step:ABC", "1999 step:BC", "2000 step:BC", "2040 step:C"},
        {"\"AB\" in Rot", "\"AB\" in Rot", "\"AB\" in Rot", "\"BC\" in Rot", "\"BC\" in Rot"});
    // B and C are never described; 2400 takes the view of that moment, not the oldest one held
    // back.
    row("a held-back change says what is shown when it is made",
        {"0 step:A", "400 step:B", "800 step:C", "2400 step:D"},
        {"\"A\" in Rot", "\"A\" in Rot", "\"A\" in Rot", "\"D\" in Rot"});
    // The repeated A at 2400 does not restart the two seconds, otherwise B at 2800 would be held
    // back. B's own change then blocks C until 4800.
    row("an unchanged view is no change",
        {"0 step:A", "2400 step:A", "2800 step:B", "3200 step:C", "4799 step:C", "4800 step:C"},
        {"\"A\" in Rot", "\"A\" in Rot", "\"B\" in Rot", "\"B\" in Rot", "\"B\" in Rot", "\"C\" in Rot"});
    // Emptying the description counts as a change too: made at 2000, it holds back the A at 2800.
    row("dark lamps empty the description, held back too", {"0 step:A", "400 dark", "2000 dark", "2800 step:A"},
        {"\"A\" in Rot", "\"A\" in Rot", "", ""});
    row("the reset at once", {"0 transfer", "10 reset", "20 transfer"}, {"\"AB\" in Rot", "", "\"AB\" in Rot"});
    // The ticks at 400 and 800 light columns 2 and 3 unannounced, so 2400 reports four. The end
    // comes 200 ms after that change and is still described.
    row("sweep ticks held back, its end at once", {"0 tick", "400 tick", "800 tick", "2400 tick", "2600 end"},
        {"1 von 102 Spalten leuchtet in Rot", "1 von 102 Spalten leuchtet in Rot", "1 von 102 Spalten leuchtet in Rot",
         "4 von 102 Spalten leuchten in Rot", "Alle 714 Lampen leuchten in Rot"});
    // Neither a tick more than two seconds later nor the sweep's end replaces the transferred
    // text; only the reset releases the description. The sweep then starts again at column 1, 2400
    // ms after the reset.
    row("the sweep leaves a transferred text alone", {"0 transfer", "2400 tick", "2800 end", "3200 reset", "5600 tick"},
        {"\"AB\" in Rot", "\"AB\" in Rot", "\"AB\" in Rot", "", "1 von 102 Spalten leuchtet in Rot"});
}

void LampDescriptionTest::changesAtMostEveryTwoSeconds()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, expected);
    // One grid and one description serve the whole row, so the time of the last change carries
    // over from event to event.
    led::LampGridWidget grid;
    led::LampGridDescription description;
    const std::string text = "ABC";
    const led::RowPatterns rows = led::BuildRowPatterns(text);
    int sweepColumn = 0;
    for (qsizetype k = 0; k < events.size(); ++k) {
        // Split at each space, so the text after "step:" cannot contain one.
        const QStringList parts = events[k].split(QLatin1Char(' '));
        // The description takes nanoseconds: 1999 ms becomes 1,999,000,000.
        const std::int64_t now = parts[0].toLongLong() * 1'000'000;
        const QString what = parts[1];
        if (what == QLatin1String("transfer")) {
            // The lamps are changed before the description is told, here and in the branches
            // below. For the sweep this order matters, as sweepTicked is given no colours but only
            // the grid.
            led::TransferPattern(grid, rows, led::clRed);
            description.transferred(grid, text, rows, led::clRed, now);
        } else if (what == QLatin1String("reset")) {
            led::ResetLamps(grid);
            sweepColumn = 0;
            description.reset(grid, now);
        } else if (what.startsWith(QLatin1String("step:"))) {
            // mid(5) cuts off the five characters of "step:".
            description.runningLightShows(grid, what.mid(5).toStdString(), true, led::clRed, now);
        } else if (what == QLatin1String("dark")) {
            description.runningLightShows(grid, {}, false, led::clRed, now);
        } else {
            // Any word not matched above lands here, and all but "end" count as a tick.
            const bool end = what == QLatin1String("end");
            // A tick lights one more column; the end finds them all lit.
            const int upTo = end ? led::LampColors::Columns : ++sweepColumn;
            for (int c = 1; c <= upTo; ++c)
                for (int r = 1; r <= led::LampColors::Rows; ++r) grid.setLampColor(r, c, led::clRed);
            description.sweepTicked(grid, end, now);
        }
        // Checked after every event, so both lists of a row need the same length.
        QVERIFY2(grid.accessibleDescription() == expected[k],
                 qPrintable(QStringLiteral("after %1: %2").arg(events[k], grid.accessibleDescription())));
    }
}

QTEST_MAIN(LampDescriptionTest)

#include "lamp_description_test.moc"
