#include <string>

#include <QObject>
#include <QTest>

#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_description.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "support/group_box2.h"

namespace {

const std::string Letters20 = "ABCDEFGHIJKLMNOPQRST ";

}  // namespace

class LampDescriptionTest : public QObject {
    Q_OBJECT
private slots:
    void describesShownCharacters_data();
    void describesShownCharacters();
    void colourNames_data();
    void colourNames();
};

void LampDescriptionTest::describesShownCharacters_data()
{
    QTest::addColumn<QByteArray>("text");  // Windows-1252 bytes
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QString>("expected");

    const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
    QTest::newRow("empty text") << QByteArray() << 1 << led::clRed << QString();
    QTest::newRow("the last character is not rendered") << QByteArray("A") << 1 << led::clRed << QString();
    QTest::newRow("two characters") << QByteArray("AB") << 1 << led::clRed << QStringLiteral("\"A\" in Rot");
    QTest::newRow("glyphless characters add no cell")
        << QByteArray("A\xFCvB\xDF ") << 1 << led::clLime << QString::fromUtf8("\"AB\" in Grün");
    QTest::newRow("only blank cells") << QByteArray("    ") << 1 << led::clRed << QString();
    QTest::newRow("17 of 20 cells") << bytes(Letters20) << 1 << led::clBlue
                                    << QStringLiteral("\"ABCDEFGHIJKLMNOPQ\" in Blau");
    QTest::newRow("one cell further") << bytes(Letters20) << 7 << led::clRed
                                      << QStringLiteral("\"BCDEFGHIJKLMNOPQR\" in Rot");
    QTest::newRow("first cell's last dot column in view")
        << bytes(Letters20) << 5 << led::clRed << QStringLiteral("\"ABCDEFGHIJKLMNOPQR\" in Rot");
    QTest::newRow("only the first cell's gap in view")
        << bytes(Letters20) << 6 << led::clRed << QStringLiteral("\"BCDEFGHIJKLMNOPQR\" in Rot");
    QTest::newRow("dark lead-in before the text") << bytes(Letters20) << -95 << led::clYellow
                                                  << QStringLiteral("\"A\" in Gelb");
    QTest::newRow("all of the lead-in") << bytes(Letters20) << -200 << led::clRed << QString();
    QTest::newRow("past the end") << bytes(Letters20) << 6 * 20 + 1 << led::clRed << QString();
    QTest::newRow("blank cells in view, lit ones outside")
        << bytes("A" + std::string(20, ' ') + "B ") << 7 << led::clRed << QString();
    QTest::newRow("spaces between lit cells are kept")
        << bytes("A   B ") << 1 << led::clRed << QStringLiteral("\"A   B\" in Rot");
    QTest::newRow("double quote and euro sign")
        << QByteArray("\"5 \x80\" ") << 1 << led::clRed << QString::fromUtf8("\"\"5 €\"\" in Rot");
    QTest::newRow("colour without a name") << QByteArray("AB") << 1 << qRgb(0x12, 0x34, 0x56)
                                           << QStringLiteral("\"A\" in #123456");
}

void LampDescriptionTest::describesShownCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(int, firstColumn);
    QFETCH(QRgb, color);
    QFETCH(QString, expected);
    const std::string source = text.toStdString();
    QCOMPARE(led::LampDescription(source, led::BuildRowPatterns(source), firstColumn, color), expected);
}

void LampDescriptionTest::colourNames_data()
{
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QString>("name");
    QTest::newRow("red") << led::clRed << QStringLiteral("Rot");
    QTest::newRow("lime") << led::clLime << QString::fromUtf8("Grün");
    QTest::newRow("blue") << led::clBlue << QStringLiteral("Blau");
    QTest::newRow("yellow") << led::clYellow << QStringLiteral("Gelb");
    QTest::newRow("silver is no LED colour") << led::clSilver << QStringLiteral("#c0c0c0");
}

void LampDescriptionTest::colourNames()
{
    QFETCH(QRgb, color);
    QFETCH(QString, name);
    QCOMPARE(led::LedColorName(color), name);
}

QTEST_MAIN(LampDescriptionTest)

#include "lamp_description_test.moc"
