#include <QTest>

#include <algorithm>
#include <cstddef>
#include <string>

#include "conversion/input_cleaning.h"
#include "support/cp1252_oracle.h"
#include "support/qtest_bytes.h"
#include "support/reference.h"
#include "toolkit/cp1252.h"

namespace {

using ledtest::Bytes;

// The four characters the encoder turns into CR LF. U+2028 and U+2029 have no byte in the code
// page, so a comparison unit by unit with a codec would expect nothing for them.
bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029;
}

class Cp1252Test : public QObject {
    Q_OBJECT
private slots:
    void toWindows1252_data();
    void toWindows1252();
    void fromWindows1252_data();
    void fromWindows1252();
    void everyByteDecodesAsQtsCodec();
    void everyCharacterEncodesAsQtsCodec();
    void everyDefinedByteRoundTrips();
    void largeTextKeepsEveryByte();
    void longTextEncodesPieceByPiece_data();
    void longTextEncodesPieceByPiece();
    void characterAtEveryOffsetOfPlainText_data();
    void characterAtEveryOffsetOfPlainText();
    void markAfterLinesAndOtherCharacters_data();
    void markAfterLinesAndOtherCharacters();
    void filteredAsTheWholeFiltered_data();
    void filteredAsTheWholeFiltered();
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
    // Unicode has no single character for q with a diaeresis, so NFC leaves two units: the q has a
    // byte, the mark has none.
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
    // Byte 128 belongs to U+20AC alone. Passing U+0080 through by its number would turn a control
    // character into a euro sign.
    QTest::newRow("U+0080 is no euro sign") << QStringLiteral("a\u0080b") << std::string("ab");
    QTest::newRow("C1 controls dropped") << QStringLiteral("\u0081\u008D\u0090\u009Fz") << std::string("z");
    QTest::newRow("quotes and dashes") << QStringLiteral("\u201E\u201C\u2013\u2014\u2026")
                                       << Bytes({0x84, 0x93, 0x96, 0x97, 0x85});
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << std::string("a\r\nb");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << std::string("a\r\nb");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << std::string("a\r\nb");
    // Only CR followed by LF is one break. In this order each stands alone, so two characters
    // become four bytes.
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << std::string("a\r\n\r\nb");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << std::string("a\r\nb");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << std::string("a\r\nb");
    QTest::newRow("trailing CR") << QStringLiteral("a\r") << std::string("a\r\n");
    QTest::newRow("no-break space stays 160") << QStringLiteral("a\u00A0b") << Bytes({'a', 160, 'b'});
    // The NUL is content, not an end marker: the text has length 2 and so has the result.
    QTest::newRow("tab and NUL kept") << QString(QStringLiteral("\t") + QChar(0)) << Bytes({9, 0});
    // The emoji is two UTF-16 units, and both must go without leaving a placeholder.
    QTest::newRow("emoji dropped") << QStringLiteral("a\U0001F600b") << std::string("ab");
    QTest::newRow("lone high surrogate dropped")
        << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")) << std::string("ab");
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
    // Decoding gives LF for each kind of break, so the original kind is lost: "a\nb" decodes to
    // itself but encodes again as "a\r\nb".
    QTest::newRow("CR LF") << std::string("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    QTest::newRow("lone LF") << std::string("a\nb") << QStringLiteral("a\nb");
    QTest::newRow("lone CR") << std::string("a\rb") << QStringLiteral("a\nb");
    // The first CR stands alone and the second pairs with the LF, so three bytes give two breaks.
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

// Qt's own codec is the oracle: every byte but CR and LF decodes to the character Qt gives
// it, or to nothing where the code page leaves the byte undefined.
void Cp1252Test::everyByteDecodesAsQtsCodec()
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == '\n') continue;
        const auto expected = ledtest::Cp1252Char(static_cast<unsigned char>(b));
        const QString got = led::FromWindows1252(Bytes({b}));
        QVERIFY2(got == (expected ? QString(QChar(*expected)) : QString()),
                 qPrintable(QStringLiteral("byte 0x%1 gave %2 characters, first U+%3")
                                .arg(b, 2, 16, QChar('0'))
                                .arg(got.size())
                                .arg(got.isEmpty() ? 0 : got[0].unicode(), 4, 16, QChar('0'))));
    }
}

// Every UTF-16 code unit but the line breaks and the surrogates, alone: its NFC encoded by
// Qt's codec unit by unit, nothing where Qt has no byte (and for the C1 controls).
void Cp1252Test::everyCharacterEncodesAsQtsCodec()
{
    // Counts the characters that gave a byte. Without it the sweep would also pass if both sides
    // gave nothing throughout.
    int withByte = 0;
    for (int u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        if (IsLineBreak(c) || QChar::isSurrogate(c)) continue;
        const QString text(QChar{c});
        // NFC can change even a single unit: the Angstrom sign U+212B becomes U+00C5 and so has
        // byte 197.
        const std::string expected = ledtest::ReferenceEncode(text.normalized(QString::NormalizationForm_C));
        const std::string got = led::ToWindows1252(text);
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("U+%1 gave %2, Qt's codec %3")
                                 .arg(u, 4, 16, QChar('0'))
                                 .arg(QString::fromStdString(ledtest::Printable(got)))
                                 .arg(QString::fromStdString(ledtest::Printable(expected)))));
        withByte += !got.empty();
    }
    // At least the characters of the code page's own bytes: 256 less the five undefined ones,
    // less CR and LF skipped above; a few more compose to one of them.
    QVERIFY2(withByte >= 249, qPrintable(QString::number(withByte)));
}

// Bytes decoded and encoded again come back unchanged, for every byte that has a character.
void Cp1252Test::everyDefinedByteRoundTrips()
{
    std::string all;
    // Starting at 0x20 keeps CR and LF out, which would not come back unchanged: a lone LF returns
    // as two bytes.
    for (int b = 0x20; b <= 0xFF; ++b)
        if (ledtest::Cp1252Char(static_cast<unsigned char>(b))) all.push_back(static_cast<char>(b));
    const QString text = led::FromWindows1252(all);
    // One character per byte: the 224 bytes from 0x20 on, less the five undefined ones, make 219
    // on both sides.
    QCOMPARE(text.size(), qsizetype(all.size()));
    QCOMPARE(led::ToWindows1252(text), all);
}

void Cp1252Test::largeTextKeepsEveryByte()
{
    // Ten megabytes with umlauts (which ask for normalisation) and line breaks.
    const QString unit = QStringLiteral("A\u0308pfel und Birnen\n");
    QString text;
    // The loop below stops before the text passes this size, so appending never has to reallocate.
    text.reserve(10 * 1024 * 1024);
    while (text.size() < 10 * 1024 * 1024 - unit.size()) text += unit;
    const std::string bytes = led::ToWindows1252(text);
    const std::string expected = Bytes({196}) + "pfel und Birnen\r\n";
    // The text is a whole number of units, so the division is exact. A unit has 18 characters and
    // also 18 bytes: the A and its mark shrink to one byte, the LF grows to two. The total length
    // shows a lost or doubled byte anywhere, and the next check looks at the last unit.
    QCOMPARE(bytes.size(), expected.size() * std::size_t(text.size() / unit.size()));
    QCOMPARE(bytes.substr(bytes.size() - expected.size()), expected);
}

void Cp1252Test::longTextEncodesPieceByPiece_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<std::string>("bytes");
    // Three bytes a piece put the CR at output offsets 1, 4, 7 and so on. As 3 shares no factor
    // with a power of two, the pair reaches every position in a block of such a size, including
    // the one that splits CR from LF.
    QTest::newRow("letter and LF") << QStringLiteral("x\n") << std::string("x\r\n");
    QTest::newRow("euro, umlaut, two LF") << QStringLiteral("\u20AC\u00E4\n\n") << Bytes({128, 228, 13, 10, 13, 10});
    QTest::newRow("word and paragraph separator") << QStringLiteral("Hallo\u2029") << std::string("Hallo\r\n");
    QTest::newRow("dropped mark and CR LF") << QStringLiteral("q\u0308\r\n") << std::string("q\r\n");
    // Forty thousand characters in, no byte out: a long input must not leave anything behind when
    // all of it is dropped.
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

void Cp1252Test::characterAtEveryOffsetOfPlainText_data()
{
    QTest::addColumn<QString>("odd");
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("umlaut") << QStringLiteral("\u00E4") << Bytes({228});
    QTest::newRow("decomposed umlaut") << QStringLiteral("u\u0308") << Bytes({252});
    QTest::newRow("CR LF") << QStringLiteral("\r\n") << std::string("\r\n");
    QTest::newRow("lone LF") << QStringLiteral("\n") << std::string("\r\n");
    QTest::newRow("paragraph separator") << QStringLiteral("\u2029") << std::string("\r\n");
    QTest::newRow("dropped character") << QStringLiteral("\u03B1") << std::string();
    QTest::newRow("euro sign") << QStringLiteral("\u20AC") << Bytes({128});
    QTest::newRow("tab") << QStringLiteral("\t") << std::string("\t");
    QTest::newRow("DEL") << QStringLiteral("\u007F") << Bytes({127});
    QTest::newRow("unit separator") << QStringLiteral("\u001F") << Bytes({31});
    QTest::newRow("space and tilde") << QStringLiteral(" ~") << std::string(" ~");
    QTest::newRow("last C1 control") << QStringLiteral("\u009F") << std::string();
    QTest::newRow("no-break space") << QStringLiteral("\u00A0") << Bytes({160});
    QTest::newRow("y with diaeresis") << QStringLiteral("\u00FF") << Bytes({255});
    QTest::newRow("A with macron") << QStringLiteral("\u0100") << std::string();
}

// One character that is not printable ASCII, or the edges of printable ASCII, at every
// offset of printable texts of every length up to a few dozen: wherever it falls in what
// the encoder looks at together, it and its neighbours come out as they should.
void Cp1252Test::characterAtEveryOffsetOfPlainText()
{
    QFETCH(QString, odd);
    QFETCH(std::string, bytes);
    for (int length = 0; length <= 50; ++length) {
        for (int at = 0; at <= length; ++at) {
            QString text;
            std::string expected;
            for (int i = 0; i < length; ++i) {
                if (i == at) {
                    text += odd;
                    expected += bytes;
                }
                const char plain = static_cast<char>('!' + (i * 7) % 94);
                text += QChar(plain);
                expected += plain;
            }
            if (at == length) {
                text += odd;
                expected += bytes;
            }
            QCOMPARE(led::ToWindows1252(text), expected);
        }
    }
}

void Cp1252Test::markAfterLinesAndOtherCharacters_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("paragraph separators") << QStringLiteral("\u2029") << std::string("\r\n");
    QTest::newRow("CR LF") << QStringLiteral("\r\n") << std::string("\r\n");
    QTest::newRow("euro signs") << QStringLiteral("\u20AC") << Bytes({128});
    QTest::newRow("dropped controls") << QStringLiteral("\u0085") << std::string();
    QTest::newRow("umlauts") << QStringLiteral("\u00FC") << Bytes({252});
}

// A text whose only character that normalisation changes (a decomposed umlaut, which
// becomes one byte) comes at any offset after line breaks or other characters that are not
// their own byte, one every three characters: however the encoder has handled what came
// before, it notices the mark and the umlaut comes out whole.
void Cp1252Test::markAfterLinesAndOtherCharacters()
{
    QFETCH(QString, other);
    QFETCH(std::string, bytes);
    for (int length = 1; length <= 50; ++length) {
        for (int at = 0; at < length; ++at) {
            QString text;
            std::string expected;
            for (int i = 0; i < length; ++i) {
                if (i == at) {
                    text += QStringLiteral("u\u0308");
                    expected += Bytes({252});
                } else if (i % 3 == 2) {
                    text += other;
                    expected += bytes;
                } else {
                    const char plain = static_cast<char>('a' + i % 26);
                    text += QChar(plain);
                    expected += plain;
                }
            }
            QCOMPARE(led::ToWindows1252(text), expected);
        }
    }
}

void Cp1252Test::filteredAsTheWholeFiltered_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("any");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("only characters without a byte") << QStringLiteral("\u03B1\u0080\U0001F600") << false;
    QTest::newRow("only what cleaning drops") << QStringLiteral("!?.\u00E9") << true;
    QTest::newRow("short") << QStringLiteral("Gr\u00FC\u00DFe, 5 \u20AC!\r\nx") << true;
    QString lines;
    for (int i = 0; i < 3000; ++i) lines += QStringLiteral("Zeile %1: \u00C4pfel f\u00FCr 5 \u20AC\n").arg(i);
    QTest::newRow("many lines") << lines << true;
    QTest::newRow("many lines, a mark to normalise near the end") << lines + QStringLiteral("u\u0308 Ende") << true;
    QTest::newRow("many lone line feeds") << QStringLiteral("\n").repeated(40'000) + QStringLiteral("ab") << true;
    QTest::newRow("one long line") << QStringLiteral("Wort ").repeated(20'000) << true;
}

// Encoding with a filter gives what the filter makes of the whole encoded text, however the
// pieces fall (also when the text has to be normalised after pieces were filtered), and
// tells whether there were any bytes before the filter.
void Cp1252Test::filteredAsTheWholeFiltered()
{
    QFETCH(QString, text);
    QFETCH(bool, any);
    const std::string whole = ledtest::ReferenceEncode(text.normalized(QString::NormalizationForm_C));
    QCOMPARE(led::ToWindows1252(text), whole);
    bool seen = !any;
    QCOMPARE(led::ToWindows1252(text, led::CleanInputBytes, seen), led::CleanInputText(whole));
    QCOMPARE(seen, any);
    const led::ByteFilter keepAll = [](const char* in, std::size_t n, char* out) { return std::copy(in, in + n, out); };
    QCOMPARE(led::ToWindows1252(text, keepAll, seen), whole);
    QCOMPARE(seen, !whole.empty());
}

}  // namespace

QTEST_MAIN(Cp1252Test)

#include "cp1252_test.moc"
