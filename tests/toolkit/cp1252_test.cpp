#include <QTest>

#include <string>

#include "test_suites.h"
#include "toolkit/cp1252.h"

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// The characters of the bytes 0x80..0x9F as the code page defines them, 0 where undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

class Cp1252Test : public QObject {
    Q_OBJECT
private slots:
    void toWindows1252_data();
    void toWindows1252();
    void fromWindows1252_data();
    void fromWindows1252();
    void everyDefinedByteRoundTrips();
    void everyHighCharacterMapsToItsByte();
    void largeTextKeepsEveryByte();
    void longTextEncodesPieceByPiece_data();
    void longTextEncodesPieceByPiece();
};

void Cp1252Test::toWindows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("empty") << QString() << std::string();
    QTest::newRow("ascii") << QStringLiteral("Hallo 1") << std::string("Hallo 1");
    QTest::newRow("precomposed umlaut") << QStringLiteral("\u00C4pfel") << Bytes({196, 'p', 'f', 'e', 'l'});
    QTest::newRow("decomposed umlaut is NFC") << QStringLiteral("A\u0308") << Bytes({196});
    QTest::newRow("decomposed small u") << QStringLiteral("u\u0308ber") << Bytes({252, 'b', 'e', 'r'});
    QTest::newRow("combining mark without a composite is dropped") << QStringLiteral("q\u0308") << std::string("q");
    QTest::newRow("sharp s") << QStringLiteral("\u00DF") << Bytes({223});
    QTest::newRow("euro sign is 128") << QStringLiteral("5 \u20AC") << Bytes({'5', ' ', 128});
    QTest::newRow("euro sign then a decomposed umlaut") << QStringLiteral("\u20ACu\u0308") << Bytes({128, 252});
    QTest::newRow("mark after the euro sign is dropped") << QStringLiteral("\u20AC\u0308a") << Bytes({128, 'a'});
    QTest::newRow("mark after a dash is dropped") << QStringLiteral("\u2013\u0301") << Bytes({0x96});
    QTest::newRow("decomposed umlaut after a paragraph separator")
        << QStringLiteral("a\u2029o\u0308") << Bytes({'a', '\r', '\n', 246});
    QTest::newRow("mark right after a line separator is dropped")
        << QStringLiteral("a\u2028\u0308b") << std::string("a\r\nb");
    QTest::newRow("U+0080 is no euro sign") << QStringLiteral("a\u0080b") << std::string("ab");
    QTest::newRow("C1 controls dropped") << QStringLiteral("\u0081\u008D\u0090\u009Fz") << std::string("z");
    QTest::newRow("quotes and dashes") << QStringLiteral("\u201E\u201C\u2013\u2014\u2026")
                                       << Bytes({0x84, 0x93, 0x96, 0x97, 0x85});
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << std::string("a\r\nb");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << std::string("a\r\nb");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << std::string("a\r\nb");
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << std::string("a\r\n\r\nb");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << std::string("a\r\nb");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << std::string("a\r\nb");
    QTest::newRow("trailing CR") << QStringLiteral("a\r") << std::string("a\r\n");
    QTest::newRow("no-break space stays 160") << QStringLiteral("a\u00A0b") << Bytes({'a', 160, 'b'});
    QTest::newRow("tab and NUL kept") << QString(QStringLiteral("\t") + QChar(0)) << Bytes({9, 0});
    QTest::newRow("emoji dropped") << QStringLiteral("a\U0001F600b") << std::string("ab");
    QTest::newRow("lone high surrogate dropped") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                                 << std::string("ab");
    QTest::newRow("lone low surrogate dropped") << (QStringLiteral("a") + QChar(0xDE00)) << std::string("a");
    QTest::newRow("other scripts dropped") << QStringLiteral("\u03B1\u4E2D\u0142") << std::string();
}

void Cp1252Test::toWindows1252()
{
    QFETCH(QString, text);
    QFETCH(std::string, bytes);
    QCOMPARE(led::ToWindows1252(text), bytes);
}

void Cp1252Test::fromWindows1252_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << std::string() << QString();
    QTest::newRow("CR LF") << std::string("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    QTest::newRow("lone LF") << std::string("a\nb") << QStringLiteral("a\nb");
    QTest::newRow("lone CR") << std::string("a\rb") << QStringLiteral("a\nb");
    QTest::newRow("CR CR LF") << std::string("\r\r\n") << QStringLiteral("\n\n");
    QTest::newRow("euro sign") << Bytes({128}) << QStringLiteral("\u20AC");
    QTest::newRow("umlauts") << Bytes({196, 214, 220, 223, 228, 246, 252})
                             << QStringLiteral("\u00C4\u00D6\u00DC\u00DF\u00E4\u00F6\u00FC");
    QTest::newRow("no-break space") << Bytes({160}) << QStringLiteral("\u00A0");
    QTest::newRow("undefined bytes dropped") << Bytes({'a', 0x81, 0x8D, 0x8F, 0x90, 0x9D, 'b'}) << QStringLiteral("ab");
    QTest::newRow("NUL kept") << Bytes({0}) << QString(QChar(0));
}

void Cp1252Test::fromWindows1252()
{
    QFETCH(std::string, bytes);
    QFETCH(QString, text);
    QCOMPARE(led::FromWindows1252(bytes), text);
}

void Cp1252Test::everyDefinedByteRoundTrips()
{
    std::string all;
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b < 0x80 || b >= 0xA0 || kHigh[b - 0x80] != 0) all.push_back(static_cast<char>(b));
    QCOMPARE(all.size(), std::size_t(224 - 5));
    const QString text = led::FromWindows1252(all);
    QCOMPARE(text.size(), qsizetype(all.size()));
    QCOMPARE(led::ToWindows1252(text), all);
}

void Cp1252Test::everyHighCharacterMapsToItsByte()
{
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == 0) continue;
        const std::string got = led::ToWindows1252(QString(QChar(kHigh[i])));
        QCOMPARE(got, Bytes({0x80 + i}));
        QCOMPARE(led::FromWindows1252(got), QString(QChar(kHigh[i])));
    }
}

void Cp1252Test::largeTextKeepsEveryByte()
{
    // Ten megabytes with umlauts (which ask for normalisation) and line breaks.
    const QString unit = QStringLiteral("A\u0308pfel und Birnen\n");
    QString text;
    text.reserve(10 * 1024 * 1024);
    while (text.size() < 10 * 1024 * 1024 - unit.size()) text += unit;
    const std::string bytes = led::ToWindows1252(text);
    const std::string expected = Bytes({196}) + "pfel und Birnen\r\n";
    QCOMPARE(bytes.size(), expected.size() * std::size_t(text.size() / unit.size()));
    QCOMPARE(bytes.substr(bytes.size() - expected.size()), expected);
}

void Cp1252Test::longTextEncodesPieceByPiece_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("letter and LF") << QStringLiteral("x\n") << std::string("x\r\n");
    QTest::newRow("euro, umlaut, two LF") << QStringLiteral("\u20AC\u00E4\n\n") << Bytes({128, 228, 13, 10, 13, 10});
    QTest::newRow("word and paragraph separator") << QStringLiteral("Hallo\u2029") << std::string("Hallo\r\n");
    QTest::newRow("dropped mark and CR LF") << QStringLiteral("q\u0308\r\n") << std::string("q\r\n");
    QTest::newRow("dropped characters only") << QStringLiteral("\u0080\u03B1") << std::string();
}

void Cp1252Test::longTextEncodesPieceByPiece()
{
    QFETCH(QString, piece);
    QFETCH(std::string, bytes);
    // Many thousand pieces in a row, so that line breaks fall on every offset of whatever
    // the encoder gathers its output in.
    QString text;
    std::string expected;
    for (int i = 0; i < 20'000; ++i) {
        text += piece;
        expected += bytes;
    }
    QCOMPARE(led::ToWindows1252(text), expected);
}

}  // namespace

int RunCp1252Tests(int argc, char** argv)
{
    Cp1252Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "cp1252_test.moc"
