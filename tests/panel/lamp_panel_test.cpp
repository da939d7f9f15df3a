/*
 * Checks how row patterns, colour choice and reset act on a grid of 7 rows by 102 lamp columns.
 * Pattern strings of '0' and '1' go through TransferPattern into a fresh GroupBox2 grid, and the
 * colours read back are compared with a grid built independently by Expected. The colour is a
 * plain QRgb owned by each test: SelectLedColor changes it, and only a later transfer brings it to
 * the lamps. No state passes between tests except the word language set once at the start.
 */
#include <string>

#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QTest>

#include "panel/colors.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "support/german_words.h"
#include "support/group_box2.h"

using led::LampColors;
using led::LampGridWidget;
using ledtest::GroupBox2;
using ledtest::Patterns;
using ledtest::Rows;

namespace {

// The colours a grid shows for expected rows of '0' and '1'; rows shorter than 102 are dark
// beyond their end.
LampColors Expected(const QStringList& rows, QRgb lit)
{
    // The whole grid starts dark and only a '1' is written, so missing rows and short rows need no
    // padding. Rows and columns count from 1 but the strings from 0, hence the - 1. Nothing is
    // clipped here, so callers must pass at most 7 rows of 102 characters.
    LampColors colors(led::LampOffColor);
    for (int row = 1; row <= rows.size(); ++row)
        for (int column = 1; column <= rows[row - 1].size(); ++column)
            if (rows[row - 1][column - 1] == u'1') colors.set(row, column, lit);
    return colors;
}

QStringList SameRows(const QString& row)
{
    return QStringList(7, row);
}

// The seven rows of a letter E cell, repeated count times.
QStringList ECells(int count)
{
    // Each string is six columns wide, the last one dark as the gap to the next cell, so 17 cells
    // fill 17 * 6 = 102 columns exactly.
    const QStringList e{"111110", "100000", "100000", "111100", "100000", "100000", "111110"};
    QStringList rows;
    for (const QString& row : e) rows << row.repeated(count);
    return rows;
}

}  // namespace

class LampPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots; the colour names expected by selectLedColor
    // are German.
    void initTestCase() { UseGermanWords(); }
    void createLampGrid();
    void transferPattern_data();
    void transferPattern();
    void colourChangedBetweenTransfers();
    void resetLamps();
    void selectLedColor_data();
    void selectLedColor();
};

void LampPanelTest::createLampGrid()
{
    GroupBox2 stage;
    QCOMPARE(stage.grid->parentWidget(), stage.box.get());
    QCOMPARE(stage.grid->geometry(), QRect(18, 26, 1325, 90));
    // The box is never shown in this test, so isVisible() would be false; isVisibleTo asks whether
    // the grid would appear along with its box.
    QVERIFY(stage.grid->isVisibleTo(stage.box.get()));
    QVERIFY(!stage.grid->autoFillBackground());
    QCOMPARE(stage.grid->lampColors(), LampColors(led::clSilver));
    QCOMPARE(LampGridWidget::lampRectInGroupBox(1, 1), QRect(18, 26, 12, 12));
    // Lamps are 12 pixels wide at a pitch of 13: column 102 starts at 18 + 101 * 13 = 1331 and row
    // 7 at 26 + 6 * 13 = 104. Adding 12 to each gives the far edges of the 1325 x 90 geometry
    // above.
    QCOMPARE(LampGridWidget::lampRectInGroupBox(7, 102), QRect(1331, 104, 12, 12));
}

void LampPanelTest::transferPattern_data()
{
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QRgb>("before");
    QTest::addColumn<QRgb>("ledColor");
    QTest::addColumn<QStringList>("expectedLit");

    const QString zeros102(102, u'0');
    const QString ones102(102, u'1');
    QTest::newRow("nothing generated") << QStringList() << led::LampOffColor << led::clRed << QStringList();
    QTest::newRow("sweep-lit lamps, empty rows") << SameRows("") << led::clLime << led::clRed << QStringList();
    // The lamps start in the very colour of the transfer, so any lamp it failed to switch off
    // would count as lit.
    QTest::newRow("text without glyphs") << Rows(led::BuildRowPatterns("xyz ")) << led::clRed << led::clRed
                                         << QStringList();
    // Three characters give only two cells, 12 columns: the trailing space adds none.
    QTest::newRow("two characters") << Rows(led::BuildRowPatterns("Hi ")) << led::LampOffColor << led::clRed
                                    << QStringList{"100010001000", "100010000000", "100010011000", "111110001000",
                                                   "100010001000", "100010001000", "100010011100"};
    QTest::newRow("sweep-lit lamps turn off where dark")
        << Rows(led::BuildRowPatterns("Hi ")) << led::clYellow << led::clBlue
        << QStringList{"100010001000", "100010000000", "100010011000", "111110001000",
                       "100010001000", "100010001000", "100010011100"};
    QTest::newRow("fewer than 17 cells") << Rows(led::BuildRowPatterns("EE ")) << led::LampOffColor << led::clLime
                                         << ECells(2);
    QTest::newRow("exactly 17 cells") << Rows(led::BuildRowPatterns(std::string(17, 'E') + " ")) << led::LampOffColor
                                      << led::clYellow << ECells(17);
    // 20 cells make 120 columns; the last three cells fall off the right edge and 17 remain.
    QTest::newRow("more than 17 cells") << Rows(led::BuildRowPatterns(std::string(20, 'E') + " ")) << led::LampOffColor
                                        << led::clRed << ECells(17);
    QTest::newRow("all lit") << SameRows(ones102) << led::LampOffColor << led::clRed << SameRows(ones102);
    QTest::newRow("lit only beyond column 102")
        << SameRows(zeros102 + "111111") << led::clRed << led::clRed << QStringList();
    // Each row has 103 characters with the last two lit: column 102 must light and column 103 must
    // be dropped, which pins the limit from both sides.
    QTest::newRow("column 102 lit") << SameRows(QString(101, u'0') + "1" + "1") << led::LampOffColor << led::clRed
                                    << SameRows(QString(101, u'0') + "1");
    // Each row is handled by its own length, and those of 103 and 600 are cut to 102. Starting
    // from lime shows that lamps past a row's end are turned dark, not left alone.
    QTest::newRow("rows of different lengths")
        << QStringList{"", "1", QString(50, u'1'), QString(101, u'1'), ones102, QString(103, u'1'), QString(600, u'1')}
        << led::clLime << led::clBlue
        << QStringList{"", "1", QString(50, u'1'), QString(101, u'1'), ones102, ones102, ones102};
    QTest::newRow("only row 7") << QStringList{"", "", "", "", "", "", "10101"} << led::LampOffColor << led::clRed
                                << QStringList{"", "", "", "", "", "", "10101"};
}

void LampPanelTest::transferPattern()
{
    QFETCH(QStringList, patterns);
    QFETCH(QRgb, before);
    QFETCH(QRgb, ledColor);
    QFETCH(QStringList, expectedLit);

    GroupBox2 stage;
    stage.grid->setLampColors(LampColors(before));
    led::TransferPattern(*stage.grid, Patterns(patterns), ledColor);
    const LampColors expected = Expected(expectedLit, ledColor);
    QCOMPARE(stage.grid->lampColors(), expected);
    // The same colours must come from the function that computes them without a widget.
    QCOMPARE(led::PatternLampColors(Patterns(patterns), ledColor), expected);
}

void LampPanelTest::colourChangedBetweenTransfers()
{
    GroupBox2 stage;
    QLineEdit edit2;
    QRgb ledColor = led::clRed;
    const led::RowPatterns patterns = led::BuildRowPatterns("Hi ");
    led::TransferPattern(*stage.grid, patterns, ledColor);
    const LampColors red = stage.grid->lampColors();
    QCOMPARE(red, Expected(Rows(patterns), led::clRed));

    // The grid is not passed in, so only the colour variable and the text can change here.
    QVERIFY(led::SelectLedColor(3, ledColor, edit2));
    QCOMPARE(stage.grid->lampColors(), red);  // lamps already lit keep their colour

    led::TransferPattern(*stage.grid, patterns, ledColor);
    QCOMPARE(stage.grid->lampColors(), Expected(Rows(patterns), led::clBlue));
}

void LampPanelTest::resetLamps()
{
    GroupBox2 stage;
    LampColors mixed(led::clRed);
    // One blue and one dark lamp among the red ones show that the reset does not depend on a
    // lamp's previous colour.
    mixed.set(4, 60, led::clBlue);
    mixed.set(7, 102, led::LampOffColor);
    stage.grid->setLampColors(mixed);
    led::ResetLamps(*stage.grid);
    QCOMPARE(stage.grid->lampColors(), LampColors(led::clSilver));
}

void LampPanelTest::selectLedColor_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QRgb>("expectedColor");
    QTest::addColumn<QString>("expectedText");

    // Every row starts from navy with the text "-", a state no position leads to.
    QTest::newRow("1 red") << 1 << true << led::clRed << QStringLiteral("Rot");
    QTest::newRow("2 green") << 2 << true << led::clLime << QStringLiteral("Grün");
    QTest::newRow("3 blue") << 3 << true << led::clBlue << QStringLiteral("Blau");
    QTest::newRow("4 yellow") << 4 << true << led::clYellow << QStringLiteral("Gelb");
    // A position without a colour returns false and leaves both the colour and the text as they
    // were.
    QTest::newRow("5 the spinner's top") << 5 << false << led::clNavy << QStringLiteral("-");
    QTest::newRow("0") << 0 << false << led::clNavy << QStringLiteral("-");
    QTest::newRow("-1") << -1 << false << led::clNavy << QStringLiteral("-");
    QTest::newRow("6") << 6 << false << led::clNavy << QStringLiteral("-");
}

void LampPanelTest::selectLedColor()
{
    QFETCH(int, position);
    QFETCH(bool, changed);
    QFETCH(QRgb, expectedColor);
    QFETCH(QString, expectedText);

    QLineEdit edit2(QStringLiteral("-"));
    QRgb ledColor = led::clNavy;
    // The colour is set before the text: whoever watches the text sees the new colour.
    QRgb colorWhenTextChanged = 0;
    // The signal fires inside SelectLedColor, while the text is being set, so the lambda catches
    // the colour as it stands at that moment.
    QObject::connect(&edit2, &QLineEdit::textChanged, [&] { colorWhenTextChanged = ledColor; });

    QCOMPARE(led::SelectLedColor(position, ledColor, edit2), changed);
    QCOMPARE(ledColor, expectedColor);
    QCOMPARE(edit2.text(), expectedText);
    // Without a change the text emits no signal and the captured colour is still 0, so there is
    // nothing to compare.
    if (changed) QCOMPARE(colorWhenTextChanged, expectedColor);
}

QTEST_MAIN(LampPanelTest)

#include "lamp_panel_test.moc"
