/*
 * Checks led::TextView against led::Memo: both widgets get the same bytes, font, colours, size and
 * scroll steps, and their lines, scroll bars and pictures must agree. For most slots the Memo's
 * own layout is the expected value, so no line breaks are written down here; the screen reader
 * slots that use a TextView alone compare with literals instead. A Pair builds and feeds the two
 * widgets, MemoLines and ViewLines turn their layouts into comparable byte strings, and
 * CompareLayout and CompareLayoutAndPicture judge them. Posted events must run between a change
 * and a comparison, since layout and scroll ranges may be brought up to date there.
 */
#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/pixels.h"
#include "support/qtest_bytes.h"
#include "toolkit/cp1252.h"
#include "toolkit/memo.h"
#include "toolkit/text_layout_limits.h"
#include "toolkit/text_view.h"

namespace {

// The characters a cleaned text holds, as Windows-1252 bytes.
const std::string& CleanCharacters()
{
    // Built once, on the first call. The 64 ASCII characters and 8 higher bytes make 72, each
    // present once, so a uniform draw of an index gives every character the same chance.
    static const std::string chars = [] {
        std::string s = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 \"";
        // The values above 0x7F are listed as int and cast one by one, because char may be signed
        // and braces would refuse the narrowing.
        for (int b : {0x80, 0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC}) s.push_back(static_cast<char>(b));
        return s;
    }();
    return chars;
}

// Zero times gives an empty string, which the rows built from `before / 2` and `before % 2` rely
// on.
std::string Repeat(const std::string& part, std::size_t times)
{
    std::string s;
    for (std::size_t i = 0; i < times; ++i) s += part;
    return s;
}

// The size is in pixels, not points, so it does not follow the screen's DPI. Rows that count on 91
// characters to a line hold only for this font and size; the TypeWriter hint merely steers the
// substitute if the family is not installed.
QFont MemoFont()
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// The smallest number of characters of `c` whose advances, in the 1/64 pixel Qt's text
// layout counts in, add up to a whole number of pixels, and the widget width at which a
// line is exactly that wide (the viewport less the document's margin of 4 on each side).
struct ExactFit {
    int characters = 0;
    int width = 0;
};

// Counts in whole 1/64 pixels to keep rounding out of the sum. An advance of 9.5 pixels, say, is
// 608 units: one character leaves a remainder, two make 1216 = 19 * 64, so the fit is 2 characters
// on 19 pixels.
ExactFit ExactFitOf(char c)
{
    QFont font = MemoFont();
    // Added to the strategy the font already has, so its other flags stay set.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    const qint64 advance = qRound64(QFontMetricsF(font).horizontalAdvance(QLatin1Char(c)) * 64);
    led::TextView probe;
    // The probe is shown and its events are run before it is measured, so that the scroll area has
    // given its viewport a geometry. What lies beside the viewport is then taken to be the same at
    // other widths.
    probe.resize(905, 89);
    probe.show();
    QApplication::processEvents();
    const int besideViewport = 905 - probe.viewport()->width();
    ExactFit fit;
    // The work is in the condition, which counts up before it tests. It ends after 64 rounds at
    // the latest, since 64 times any whole advance is divisible by 64.
    while ((++fit.characters * advance) % 64 != 0) {
    }
    fit.width = static_cast<int>(fit.characters * advance / 64) + 2 * 4 + besideViewport;
    return fit;
}

// A Memo styled as the window's Memo2 and a TextView beside it, both shown at one size.
struct Pair {
    std::unique_ptr<led::Memo> memo = std::make_unique<led::Memo>();
    std::unique_ptr<led::TextView> view = std::make_unique<led::TextView>();

    // With `show` false both widgets stay hidden, which hiddenRangeAsMemo needs to look at a
    // layout that has never been on screen.
    explicit Pair(QSize size = {905, 89}, bool show = true)
    {
        for (QWidget* w : {static_cast<QWidget*>(memo.get()), static_cast<QWidget*>(view.get())}) {
            w->setFont(MemoFont());
            QPalette p = w->palette();
            // Set for every group, so that a disabled or inactive widget draws the same navy on
            // white. FirstTextRow depends on the white base: it takes any other colour for text.
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                p.setColor(group, QPalette::Base, Qt::white);
                p.setColor(group, QPalette::Text, QColor(0x00, 0x00, 0x80));
            }
            w->setPalette(p);
            w->resize(size);
            if (show) w->show();
        }
        // The TextView gets no such call; screenReaderReadsTheText expects it to report itself
        // read-only as it is.
        memo->setReadOnly(true);
        QApplication::processEvents();
    }

    // Feeds both widgets before running the events, so that neither is compared while an update of
    // its layout or scroll range is still waiting.
    void setText(const std::string& bytes)
    {
        memo->setText(bytes);
        view->setText(bytes);
        QApplication::processEvents();
    }
};

// The lines Qt's own layout gives the Memo, as Windows-1252 bytes, trailing spaces included.
std::vector<std::string> MemoLines(led::Memo& memo)
{
    std::vector<std::string> lines;
    QTextDocument* doc = memo.document();
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        doc->documentLayout()->blockBoundingRect(block);  // lays the block out if it is not
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Start and length count within the block, so they index block.text() directly. The
            // conversion to bytes puts the Memo's lines in the form the view hands out.
            lines.push_back(led::ToWindows1252(block.text().mid(line.textStart(), line.textLength())));
        }
    }
    return lines;
}

// Makes a string of its own for each line, so the list does not depend on the view's text staying
// as it is.
std::vector<std::string> ViewLines(const led::TextView& view)
{
    std::vector<std::string> lines;
    for (int i = 0; i < view.lineCount(); ++i) lines.emplace_back(view.lineText(i));
    return lines;
}

// The brackets make trailing spaces and empty lines visible in a failure message.
QByteArray Describe(const std::vector<std::string>& lines)
{
    QByteArray out;
    for (const std::string& line : lines) out += "[" + QByteArray::fromStdString(line) + "]\n";
    return out;
}

// Both show the same lines and the same scroll range; the failure names the first line
// that differs.
void CompareLayout(Pair& pair, const QByteArray& what)
{
    // QFAIL and QVERIFY2 leave this function only, not the test that called it. A caller that goes
    // on to further steps has to ask QTest::currentTestFailed() itself, or one difference is
    // followed by a string of later ones.
    const std::vector<std::string> expected = MemoLines(*pair.memo);
    const std::vector<std::string> actual = ViewLines(*pair.view);
    if (actual != expected) {
        std::size_t i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
        QFAIL(qPrintable(what + ": line " + QByteArray::number(qulonglong(i)) + " differs; memo:\n" +
                         Describe(expected) + "view:\n" + Describe(actual)));
    }
    // Checked on its own because a text can break alike in both modes, for instance when it fits
    // on one line.
    QVERIFY2(pair.view->wrapsAnywhere() == pair.memo->wrapsAnywhere(), what.constData());
    const QScrollBar* m = pair.memo->verticalScrollBar();
    const QScrollBar* v = pair.view->verticalScrollBar();
    QVERIFY2(v->maximum() == m->maximum(), qPrintable(what + " maximum " + QByteArray::number(v->maximum()) + " vs " +
                                                      QByteArray::number(m->maximum())));
    QVERIFY2(v->pageStep() == m->pageStep(), qPrintable(what + " page step " + QByteArray::number(v->pageStep()) +
                                                        " vs " + QByteArray::number(m->pageStep())));
    QVERIFY2(v->value() == m->value(),
             qPrintable(what + " value " + QByteArray::number(v->value()) + " vs " + QByteArray::number(m->value())));
}

// Grabs the whole widget, so frame and scroll bar count as well as the text. One common format for
// both images keeps a difference of format from being taken for one of content.
QImage Shot(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel row, from the top of the viewport, that holds a text pixel.
int FirstTextRow(const QImage& image, QRect area)
{
    // The bounds are inclusive because QRect::bottom() and right() name the last row and column
    // inside the rectangle. The result is a row of the whole image, not of the area, and -1 if the
    // area is blank.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return y;
    return -1;
}

// After a step: the same lines and scroll range, the text starting on the same pixel row of
// the viewport, and the same picture.
void CompareLayoutAndPicture(Pair& pair, const QRect& viewport, const QByteArray& what)
{
    CompareLayout(pair, what);
    // Stops here so that the picture, which is bound to differ if the lines do, adds no second
    // failure to the more telling first one.
    if (QTest::currentTestFailed()) return;
    const QImage memo = Shot(pair.memo.get());
    const QImage view = Shot(pair.view.get());
    // Asked before the full comparison because a text shifted up or down then names its two rows,
    // where the picture check can say only that something differs.
    QVERIFY2(FirstTextRow(view, viewport) == FirstTextRow(memo, viewport),
             qPrintable(what + ": first text row " + QByteArray::number(FirstTextRow(view, viewport)) + " vs " +
                        QByteArray::number(FirstTextRow(memo, viewport))));
    QVERIFY2(view == memo, qPrintable(what + ": the pictures differ"));
}

// Qt Test runs each private slot as a test, except that one ending in _data fills the table for
// the slot it is named after, which then runs once per row. QFETCH finds a column by its name and
// type, so both slots of such a couple have to change together.
class TextViewTest : public QObject {
    Q_OBJECT
private slots:
    void breaksAsMemo_data();
    void breaksAsMemo();
    void randomTextsBreakAsMemo();
    void longestRunAtEveryOffsetAsMemo();
    void handsBackBytesAsMemo_data();
    void handsBackBytesAsMemo();
    void clearEmpties();
    void scrollsAsMemo_data();
    void scrollsAsMemo();
    void replacingTextAsMemo_data();
    void replacingTextAsMemo();
    void resizeKeepsTopLine();
    void looksAsMemo_data();
    void looksAsMemo();
    void hiddenRangeAsMemo();
    void screenReaderReadsTheText();
    void screenReaderReadsTheLines();
    void screenReaderFindsEachCharacter();
};

// The width is that of the widget, not of the viewport or the line. The rows say nothing of the
// expected breaks; each one only steers the text to a place where the two layouts could part.
void TextViewTest::breaksAsMemo_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("width");
    const std::string word = "Wort";
    // At 905 pixels a line holds 91 characters.
    const std::string line91 = Repeat("abcdefg ", 11) + "abc";
    QTest::newRow("empty") << std::string() << 905;
    QTest::newRow("one word") << std::string("Hallo") << 905;
    // The literal is cut after \xFC because a hex escape swallows every hex digit that follows it,
    // and the c and b of the next letters are such digits. The no-break space row is cut for the
    // same reason.
    QTest::newRow("prose") << Repeat(
                                  "Die Br\xFC"
                                  "cke \xFC"
                                  "ber dem Flu\xDF kostet 5 \x80 und \"mehr\" ",
                                  12)
                           << 905;
    // 11 times 8 characters and 3 more make 91, so the last word, abc, ends right at the edge. The
    // d of the next row lengthens that word to 92, and the rows after it put spaces there instead.
    QTest::newRow("exactly one line") << line91 << 905;
    QTest::newRow("one character more") << line91 + "d" << 905;
    QTest::newRow("space at the edge") << line91 + " x" << 905;
    QTest::newRow("spaces hang at the edge") << line91 + "      x" << 905;
    QTest::newRow("trailing spaces") << std::string("Ende   ") << 905;
    QTest::newRow("trailing spaces past the edge") << line91 + Repeat(" ", 40) << 905;
    QTest::newRow("only spaces") << Repeat(" ", 30) << 905;
    QTest::newRow("only spaces, wider than a line") << Repeat(" ", 300) << 905;
    QTest::newRow("spaces wider than a line between words") << "a" + Repeat(" ", 200) + "b" << 905;
    QTest::newRow("leading spaces") << Repeat(" ", 10) + Repeat(word + " ", 40) << 905;
    QTest::newRow("leading spaces wider than a line") << Repeat(" ", 200) + "Wort danach" << 905;
    QTest::newRow("leading spaces and a long word") << Repeat(" ", 50) + Repeat("x", 60) << 905;
    QTest::newRow("word as wide as a line") << Repeat("y", 91) << 905;
    // 200 letters are wider than a line of 91 yet shorter than the longest run of 256, so this
    // word is too wide without turning on wrapping anywhere.
    QTest::newRow("word wider than a line") << "ab " + Repeat("y", 200) + " cd" << 905;
    QTest::newRow("word of the longest run") << "ab " + Repeat("z", 256) + " cd" << 905;
    QTest::newRow("word past the longest run") << "ab " + Repeat("z", 257) + " cd" << 905;
    QTest::newRow("wrap anywhere, spaces at the edge") << Repeat("q", 300) + Repeat(" ", 5) + "r" << 905;
    QTest::newRow("wrap anywhere, spaces wider than a line") << Repeat("q", 300) + Repeat(" ", 100) + "r" << 905;
    QTest::newRow("euro signs break between them") << Repeat("1\x80\x80\x80\x80\x80 ", 30) << 905;
    QTest::newRow("euro signs after a word") << "Wort " + Repeat("\x80", 100) << 905;
    // 89 letters leave room for two of the four euro signs on a line of 91.
    QTest::newRow("euro signs at the edge") << Repeat("a", 89) + "\x80\x80\x80\x80" << 905;
    QTest::newRow("quotes do not break") << Repeat("\"a\"\"b\" ", 30) << 905;
    // In the five rows from here a run of spaces or letters covers characters 4092 to 4109: here
    // the spaces stand at 4090 to 4289, in the next row at 4092 to 4151, and the w's of the last
    // at 4090 to 4109. Changed repeat counts have to keep the run across that place, or the row no
    // longer tests what its tag says.
    QTest::newRow("spaces across the item end") << Repeat("a", 4090) + Repeat(" ", 200) + "b" << 905;
    QTest::newRow("spaces across the item end, short") << Repeat("a ", 2046) + Repeat(" ", 60) + "b" << 905;
    QTest::newRow("spaces across the item end, wider than a line")
        << Repeat("a ", 1950) + Repeat(" ", 300) + "b" << 905;
    QTest::newRow("wrap anywhere, spaces across the item end") << Repeat("a", 3900) + Repeat(" ", 400) + "b" << 905;
    QTest::newRow("word across the item end") << Repeat("abcdefghi ", 409) + Repeat("w", 20) + " x" << 905;
    QTest::newRow("narrow") << Repeat("ab cde fghij ", 10) << 60;
    QTest::newRow("narrower than a character") << std::string("ab c") << 40;
    QTest::newRow("narrow, wrap anywhere") << Repeat("k", 300) << 60;
    QTest::newRow("line breaks") << std::string("erste Zeile\r\nzweite\r\n\r\nvierte\r\n") << 905;
    QTest::newRow("long paragraphs") << Repeat(Repeat("Wort ", 30) + "\r\n", 4) << 905;
    QTest::newRow("punctuation") << Repeat("Hallo, Welt! Das-ist (ein) Test; 50% / 3.5 ", 8) << 905;
    // The first hyphen is character 89, so the edge falls two letters behind it, inside bcdef.
    QTest::newRow("hyphens at the edge") << Repeat("a", 88) + "-bcdef-gh" << 905;
    QTest::newRow("tab") << Repeat("a\tb ", 40) << 905;
    QTest::newRow("no-break spaces") << Repeat(
                                            "a\xA0"
                                            "b ",
                                            50)
                                     << 905;
    // Neither the 200 letters nor the 100 pass the longest run, but the 300 together do. The row
    // fails if the undefined byte between them ends the run in one widget and not in the other.
    QTest::newRow("undefined byte inside a long run")
        << "ab " + Repeat("u", 200) + "\x81" + Repeat("v", 100) + " cd" << 905;
    // The longest run that still wraps at words, and one more, starting and ending on every
    // side of the places where the view looks at bytes together; an undefined byte (not
    // counted) within them.
    for (const std::size_t before : {0, 1, 61, 62, 63, 64, 65, 127, 128}) {
        for (const std::size_t run : {255, 256, 257}) {
            // Builds exactly `before` characters: 61 gives 30 times "a " and one b, 62 gives 31
            // times "a ". With the space added below, the run starts at offset before + 1.
            const std::string lead = Repeat("a ", before / 2) + Repeat("b", before % 2);
            const QByteArray tag =
                "run of " + QByteArray::number(qulonglong(run)) + " after " + QByteArray::number(qulonglong(before));
            // Either side of the limit matters: 256 still wraps at words, while 257 makes the text
            // wrap anywhere.
            QTest::newRow(tag.constData()) << lead + " " + Repeat("z", run) + " cd" << 905;
            // The second part is run - run / 2, not run / 2 again, so that an odd run keeps its
            // length: 257 becomes 128 and 129.
            QTest::newRow((tag + ", one undefined byte in it").constData())
                << lead + " " + Repeat("z", run / 2) + "\x81" + Repeat("z", run - run / 2) + " cd" << 905;
        }
    }
    // The paragraph with punctuation comes first here and second in the next row, so anything
    // wrongly carried from one paragraph into the other shows in one of the two.
    QTest::newRow("punctuation, then letters") << Repeat("Und, hier! Wo-bei ", 12) + "\r\nNur Buchstaben" << 905;
    QTest::newRow("mixed paragraphs") << "Nur Buchstaben hier\r\n" + Repeat("Und, hier! ", 20) << 905;
    // Lines exactly as wide as the characters on them, to the 1/64 pixel: a word that ends
    // at the edge stays on the line, one character more or one pixel less moves it on.
    const ExactFit fit = ExactFitOf('m');
    // Unsigned, so the rows with m - 3 and m - 2 need a fit of at least three characters.
    const auto m = static_cast<std::size_t>(fit.characters);
    QTest::newRow("first word fits exactly") << Repeat("m", m) + " m" << fit.width;
    QTest::newRow("first word a character too long") << Repeat("m", m + 1) + " m" << fit.width;
    QTest::newRow("first word a pixel too long") << Repeat("m", m) + " m" << fit.width - 1;
    // "mm " takes three places, so m - 3 more letters end at the same edge as the first word did.
    // This rests on the font giving a space the width of an m.
    QTest::newRow("second word fits exactly") << "mm " + Repeat("m", m - 3) + " m" << fit.width;
    QTest::newRow("second word a character too long") << "mm " + Repeat("m", m - 2) + " m" << fit.width;
    QTest::newRow("second word a pixel too long") << "mm " + Repeat("m", m - 3) + " m" << fit.width - 1;
}

// Each row gets a new Pair, so nothing of an earlier text, size or scroll position can affect it.
void TextViewTest::breaksAsMemo()
{
    QFETCH(std::string, text);
    QFETCH(int, width);
    Pair pair({width, 89});
    pair.setText(text);
    CompareLayout(pair, QTest::currentDataTag());
}

// The seed is fixed, so a failing round comes back on the next run. The generator's numbers are
// the same everywhere, but the distributions may differ between standard libraries, and round 12
// on one machine need not be round 12 on another.
void TextViewTest::randomTextsBreakAsMemo()
{
    // Texts of the cleaned characters with runs of every length around the longest run and
    // the line width, at widths from a few characters to the designed one.
    std::mt19937 random(20240611);
    const std::string& chars = CleanCharacters();
    // One pair serves all rounds, so each text also replaces an earlier one in widgets that have
    // just been resized.
    Pair pair({905, 89});
    for (int round = 0; round < 150; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 3000)(random);
        // The larger it is, the rarer the zero that stands for spaces, and the longer the words.
        // Every tenth round allows up to 400 so that words can pass the longest run; words still
        // end without a zero, as one in 72 of the drawn characters is itself a space.
        const int spaceEvery = std::uniform_int_distribution<int>(2, round % 10 == 0 ? 400 : 30)(random);
        const bool euros = round % 7 == 0;
        // A stretch of spaces is appended whole, so a text may end up to 119 characters longer
        // than drawn. A length of 0 gives an empty text.
        while (static_cast<int>(text.size()) < length) {
            // With euros on, 1 and 2 stand for a euro sign. If spaceEvery is 2 as well, no other
            // value is left and the text consists of spaces and euro signs alone.
            const int r = std::uniform_int_distribution<int>(0, spaceEvery)(random);
            if (r == 0)
                text.append(std::uniform_int_distribution<std::size_t>(1, round % 5 == 0 ? 120 : 3)(random), ' ');
            else if (euros && r < 3)
                text.push_back('\x80');
            else
                text.push_back(chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)]);
        }
        const int width = std::uniform_int_distribution<int>(60, 905)(random);
        // Resized before the new text is set, so the old text is still there when the width
        // changes.
        pair.memo->resize(width, 89);
        pair.view->resize(width, 89);
        pair.setText(text);
        CompareLayout(pair, "round " + QByteArray::number(round) + " width " + QByteArray::number(width));
        if (QTest::currentTestFailed()) return;
    }
}

void TextViewTest::longestRunAtEveryOffsetAsMemo()
{
    // A run of exactly the longest length, or one more, after words of every length up to
    // two and a half blocks of what the view scans together: wherever the run starts and
    // ends, the view wraps anywhere exactly when the Memo does, and breaks its lines alike.
    // Bytes a Memo drops do not lengthen a run; a hyphen (not a cleaned character) ends one.
    Pair pair({905, 89});
    const auto run = static_cast<std::size_t>(led::LongRun);
    for (std::size_t before = 0; before <= 40; ++before) {
        for (const std::size_t length : {run, run + 1}) {
            std::string words;
            // Every fifth character is a space, which makes words of four letters: 12 characters
            // give "abcd fghi kl".
            for (std::size_t i = 0; i < before; ++i)
                words.push_back(i % 5 == 4 ? ' ' : static_cast<char>('a' + i % 26));
            std::string plain = words + " " + std::string(length, 'z') + " Ende";
            std::string dropped = words + " " + std::string(length, 'z') + " Ende";
            // The run begins behind the words and one space, so the undefined byte lands in its
            // middle and the count of z's stays `length`.
            dropped.insert(words.size() + 1 + length / 2, 1, '\x81');
            std::string hyphen = words + " " + std::string(length, 'z') + " Ende";
            // Replaces a z instead of adding a character. Of a run of 257, 85 letters are left
            // before the hyphen and 171 after it, so neither part comes near the limit.
            hyphen[words.size() + 1 + length / 3] = '-';
            for (const std::string* text : {&plain, &dropped, &hyphen}) {
                pair.setText(*text);
                CompareLayout(pair, "after " + QByteArray::number(qulonglong(before)) + " a run of " +
                                        QByteArray::number(qulonglong(length)) + ": " +
                                        QByteArray::fromStdString(*text));
                if (QTest::currentTestFailed()) return;
            }
        }
    }
}

void TextViewTest::handsBackBytesAsMemo_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("empty") << std::string();
    QTest::newRow("cleaned text") << std::string("\xC4pfel  Birnen f\xFCr 599 \x80\"x\" ");
    QTest::newRow("CR LF") << std::string("a\r\nb\r\n");
    QTest::newRow("lone LF and CR") << std::string("a\nb\rc\n\r");
    QTest::newRow("undefined bytes") << std::string(
        "a\x81"
        "b\x8D\x8F\x90\x9D"
        "c");
    // Every value but 0, among them the line breaks and the undefined bytes, each next to its
    // neighbours in order.
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    QTest::newRow("every byte") << all;
}

// Compares the two results with each other, not with the bytes put in, so whatever the Memo does
// to line breaks or undefined bytes is what the view has to do. Neither widget is shown, so this
// holds without a layout on screen.
void TextViewTest::handsBackBytesAsMemo()
{
    QFETCH(std::string, bytes);
    led::Memo memo;
    led::TextView view;
    memo.setText(bytes);
    view.setText(bytes);
    QCOMPARE(view.text(), memo.text());
}

void TextViewTest::clearEmpties()
{
    Pair pair;
    // 2000 characters fill far more than the visible lines, so clearing has to take back a real
    // scroll range as well as the text.
    pair.setText(Repeat("viel Text ", 200));
    pair.memo->clear();
    pair.view->clear();
    QApplication::processEvents();
    QVERIFY(pair.view->text().empty());
    CompareLayout(pair, "cleared");
    QCOMPARE(Shot(pair.view.get()), Shot(pair.memo.get()));
}

// A step the user takes on the scroll bar or with the wheel.
// Again sets the same text once more, which scrolls back to the top.
enum class Scroll { LineDown, LineUp, PageDown, PageUp, ToEnd, ToStart, WheelDown, WheelUp, Drag, Again };

void TextViewTest::scrollsAsMemo_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::vector<Scroll>>("steps");
    QTest::addColumn<int>("height");
    using S = Scroll;
    const std::string paragraph = Repeat(
        "Die Wolke zieht \xFC"
        "ber das Land und regnet ",
        40);
    // Each step starts where the one before it ended, so the order is part of the test. PageUp and
    // LineUp after ToEnd start from the last position, and each Again is followed by a step down,
    // so a position left over from the old text would show.
    const std::vector<S> all{S::LineDown,  S::LineDown, S::PageDown, S::PageDown, S::LineUp, S::PageUp,   S::WheelDown,
                             S::WheelDown, S::WheelUp,  S::ToEnd,    S::PageUp,   S::LineUp, S::PageDown, S::PageDown,
                             S::ToStart,   S::Drag,     S::PageUp,   S::PageDown, S::Again,  S::PageDown, S::LineDown,
                             S::PageDown,  S::PageUp,   S::Again,    S::WheelDown};
    QTest::newRow("one paragraph") << paragraph << all << 89;
    QTest::newRow("long word") << Repeat("Donaudampfschiff", 200) << all << 89;
    // 240 characters on lines of 91 make three lines.
    QTest::newRow("three lines") << std::string(Repeat("drei Zeilen ", 20)) << all << 89;
    QTest::newRow("one line") << std::string("kurz") << std::vector<S>{S::LineDown, S::PageDown, S::WheelDown} << 89;
    QTest::newRow("paragraphs") << Repeat(Repeat("Absatz ", 25) + "\r\n\r\n", 12) << all << 89;
    // Heights at which a line's natural bottom, its full height or the margin decide.
    for (int height : {86, 97, 98, 100, 101, 105})
        QTest::addRow("one paragraph, %d pixels high", height) << paragraph << all << height;
    QTest::newRow("paragraphs, 101 pixels high") << Repeat(Repeat("Absatz ", 25) + "\r\n\r\n", 12) << all << 101;
}

void TextViewTest::scrollsAsMemo()
{
    QFETCH(std::string, text);
    QFETCH(std::vector<Scroll>, steps);
    QFETCH(int, height);
    Pair pair({905, height});
    pair.setText(text);
    CompareLayout(pair, "start");
    // Taken from the Memo and used on both pictures, so a view whose viewport sits elsewhere is
    // measured against the Memo's place.
    const QRect viewport(pair.memo->viewport()->geometry());
    int n = 0;
    for (Scroll step : steps) {
        for (QAbstractScrollArea* area :
             {static_cast<QAbstractScrollArea*>(pair.memo.get()), static_cast<QAbstractScrollArea*>(pair.view.get())}) {
            QScrollBar* bar = area->verticalScrollBar();
            switch (step) {
            case Scroll::LineDown: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
            case Scroll::LineUp: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
            case Scroll::PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
            case Scroll::PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
            case Scroll::ToEnd: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
            case Scroll::ToStart: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
            // Half the maximum in whole numbers, so 7 gives 3. The comparison before this step has
            // already found both maxima equal, so both bars are dragged to the same value.
            case Scroll::Drag: bar->setSliderPosition(bar->maximum() / 2); break;
            case Scroll::Again:
                // QAbstractScrollArea has no setText, so this step has to tell which of the two
                // widgets it is at.
                if (area == pair.memo.get())
                    pair.memo->setText(text);
                else
                    pair.view->setText(text);
                break;
            case Scroll::WheelDown:
            case Scroll::WheelUp: {
                const QPoint at = area->viewport()->rect().center();
                // Angles count in eighths of a degree, so 120 is one notch of a common wheel; a
                // negative value turns it towards the user and scrolls down. The pixel delta stays
                // null, which leaves the angle to decide.
                QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(),
                                  QPoint(0, step == Scroll::WheelDown ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                // Sent to the viewport, where a real wheel event under the mouse arrives first,
                // and handled before the call returns.
                QApplication::sendEvent(area->viewport(), &wheel);
                break;
            }
            }
        }
        QApplication::processEvents();
        const QByteArray what = "step " + QByteArray::number(n++);
        CompareLayoutAndPicture(pair, viewport, what);
        if (QTest::currentTestFailed()) return;
    }
}

// A step of replacing the text: scroll to a line, or set a text, or clear.
struct Replace {
    int scrollTo = -1;  // a line, or -1 for setting `text`
    std::string text;
    // Looked at only while scrollTo is negative, and then it takes precedence over `text`.
    bool clear = false;
};

Replace ScrollTo(int line)
{
    return Replace{line, {}, false};
}
Replace Set(const std::string& text)
{
    return Replace{-1, text, false};
}
// Not the same step as Set(""): both leave the widgets empty, but this one goes through clear()
// and the other through setText().
Replace Clear()
{
    return Replace{-1, {}, true};
}

void TextViewTest::replacingTextAsMemo_data()
{
    QTest::addColumn<std::vector<Replace>>("steps");
    const std::string longText = Repeat("Zeile um Zeile ", 100);
    const std::string other = Repeat("noch mehr Text ", 100);
    const std::string paragraphs = Repeat(Repeat("Absatz ", 13) + "\r\n\r\n", 12);
    QTest::newRow("from the second line") << std::vector<Replace>{Set(longText), ScrollTo(1), Set(other)};
    QTest::newRow("from further down") << std::vector<Replace>{Set(longText), ScrollTo(7), Set(other)};
    QTest::newRow("twice from further down")
        << std::vector<Replace>{Set(longText), ScrollTo(7), Set(other), ScrollTo(7), Set("kurz")};
    QTest::newRow("the same text again") << std::vector<Replace>{Set(longText), ScrollTo(3), Set(longText),
                                                                 Set(longText)};
    QTest::newRow("an empty text") << std::vector<Replace>{Set(longText), ScrollTo(7), Set(""), Set(longText),
                                                           ScrollTo(2)};
    QTest::newRow("clear") << std::vector<Replace>{Set(longText), ScrollTo(5),   Set(other),
                                                   Clear(),       Set(longText), ScrollTo(5)};
    QTest::newRow("from a later paragraph")
        << std::vector<Replace>{Set(paragraphs), ScrollTo(7), Set(longText), ScrollTo(3)};
}

// Compares after every step, not just at the end, because the top line left by one text is what
// the next replacement starts from.
void TextViewTest::replacingTextAsMemo()
{
    QFETCH(std::vector<Replace>, steps);
    Pair pair;
    const QRect viewport(pair.memo->viewport()->geometry());
    int n = 0;
    for (const Replace& step : steps) {
        if (step.scrollTo >= 0) {
            // Set to a value on each bar, which QScrollBar clamps to its range, so a line beyond
            // the end would stop at the maximum.
            pair.memo->verticalScrollBar()->setValue(step.scrollTo);
            pair.view->verticalScrollBar()->setValue(step.scrollTo);
        } else if (step.clear) {
            pair.memo->clear();
            pair.view->clear();
        } else {
            pair.memo->setText(step.text);
            pair.view->setText(step.text);
        }
        QApplication::processEvents();
        const QByteArray what = "step " + QByteArray::number(n++);
        CompareLayoutAndPicture(pair, viewport, what);
        if (QTest::currentTestFailed()) return;
    }
}

void TextViewTest::resizeKeepsTopLine()
{
    Pair pair;
    pair.setText(Repeat("breit und schmal ", 100));
    for (QAbstractScrollArea* area :
         {static_cast<QAbstractScrollArea*>(pair.memo.get()), static_cast<QAbstractScrollArea*>(pair.view.get())})
        area->verticalScrollBar()->setValue(5);
    QApplication::processEvents();
    // Each width starts from the layout the previous one left: narrower, back to the first width,
    // then much narrower. The top line is thus carried through both more and fewer lines.
    for (int width : {500, 905, 200}) {
        pair.memo->resize(width, 120);
        pair.view->resize(width, 120);
        QApplication::processEvents();
        CompareLayout(pair, "width " + QByteArray::number(width));
        QCOMPARE(Shot(pair.view.get()), Shot(pair.memo.get()));
    }
}

void TextViewTest::looksAsMemo_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("short, disabled") << std::string("Hallo \xC4pfel \x80 \"ja\" 0123") << false;
    QTest::newRow("two lines, disabled") << Repeat("gjpqy \xDF\xFC ", 14) << false;
    QTest::newRow("empty, disabled") << std::string() << false;
    QTest::newRow("short, enabled") << std::string("Hallo Welt") << true;
    QTest::newRow("line breaks, disabled") << std::string("eins\r\nzwei\r\n") << false;
}

void TextViewTest::looksAsMemo()
{
    QFETCH(std::string, text);
    QFETCH(bool, enabled);
    Pair pair;
    pair.memo->setEnabled(enabled);
    pair.view->setEnabled(enabled);
    pair.setText(text);
    const QImage memo = Shot(pair.memo.get());
    const QImage view = Shot(pair.view.get());
    // A difference in size is reported by itself before any pixel is compared.
    QCOMPARE(view.size(), memo.size());
    const QString apart = ledtest::FirstPixelApart(view, memo);
    QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("view vs memo at pixel ") + apart));
}

void TextViewTest::hiddenRangeAsMemo()
{
    // Never shown, neither wraps yet: the range counts the paragraphs.
    Pair pair({905, 89}, false);
    // Each paragraph has 300 characters and would wrap into several lines at this width, so a view
    // that wrapped while hidden would have another line count and range than the Memo.
    pair.setText(Repeat(Repeat("versteckt ", 30) + "\r\n", 5));
    QCOMPARE(ViewLines(*pair.view), MemoLines(*pair.memo));
    QCOMPARE(pair.view->verticalScrollBar()->maximum(), pair.memo->verticalScrollBar()->maximum());
}

void TextViewTest::screenReaderReadsTheText()
{
    led::TextView view;
    view.setAccessibleName(QStringLiteral("Bereinigter Text"));
    // The literal is cut before the e, which would otherwise join the hex escape.
    view.setText(
        std::string("Gr\xFC\xDF"
                    "e \x80 5"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::EditableText);
    QVERIFY(a->state().readOnly);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Bereinigter Text"));
    QCOMPARE(a->text(QAccessible::Value), QString::fromUtf8("Grüße € 5"));
}

// The text interface over the shown lines: each line from its first character to the next
// line's, the line break included, together the whole text.
void TextViewTest::screenReaderReadsTheLines()
{
    led::TextView view;
    view.setFont(MemoFont());
    view.resize(300, 89);
    view.show();
    std::string bytes;
    for (int k = 0; k < 12; ++k) bytes += "Wort" + std::to_string(k) + " ";
    bytes += "\r\nEnde";
    view.setText(bytes);
    // The line break alone makes two lines, so a third proves that the first paragraph has wrapped
    // and both kinds of line end are tested.
    QVERIFY(view.lineCount() >= 3);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    QVERIFY(text);
    // Carriage return and line feed count as two characters, as in the bytes. The text is plain
    // ASCII, so offsets into bytes and characters agree.
    QCOMPARE(text->characterCount(), int(bytes.size()));
    QCOMPARE(text->text(0, text->characterCount()), QString::fromLatin1(bytes.c_str()));
    QCOMPARE(text->text(4, 5), QStringLiteral("0"));
    QString joined;
    int start = -1, end = -1;
    for (int line = 0, offset = 0; line < view.lineCount(); ++line) {
        const QString seen = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, offset);
        // Only the beginning is compared, because the screen reader's line also holds the line
        // break, which lineText may leave out; the joined text below checks the rest.
        QVERIFY(seen.startsWith(QString::fromLatin1(view.lineText(line))));
        if (line > 0) {
            int beforeStart = -1, beforeEnd = -1;
            text->textBeforeOffset(offset, QAccessible::LineBoundary, &beforeStart, &beforeEnd);
            QCOMPARE(beforeEnd, offset);
        }
        joined += seen;
        // The next line is asked for at the end of this one, so the check of `start` above fails
        // on any gap or overlap between lines.
        offset = end;
    }
    QCOMPARE(joined, QString::fromLatin1(bytes.c_str()));
    text->textAfterOffset(text->characterCount(), QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, -1);
    QCOMPARE(text->cursorPosition(), 0);
    QCOMPARE(text->selectionCount(), 0);
}

// Where each character is, as flat review asks it: the place the Memo's own layout gives the
// same character (its text cursor in front of it), on every line and with the view scrolled;
// a character's cell ends where the next one's starts; past the end there is no place.
void TextViewTest::screenReaderFindsEachCharacter()
{
    Pair pair({300, 89});
    std::string bytes;
    for (int k = 0; k < 30; ++k) bytes += "Wort" + std::to_string(k) + " ";
    pair.setText(bytes);
    // Leaves enough lines for both bars to be set to 3 and still differ from the unscrolled round.
    QVERIFY(pair.view->lineCount() >= 6);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pair.view.get());
    QAccessibleTextInterface* text = accessible->textInterface();
    for (const int scrolled : {0, 3}) {
        pair.memo->verticalScrollBar()->setValue(scrolled);
        pair.view->verticalScrollBar()->setValue(scrolled);
        QApplication::processEvents();
        // A step of 7 against words of six characters moves on by one place each time, so the
        // first ten words give W, o, r, t, a digit and a space in turn. Offsets on lines out of
        // sight are asked as well, where the place lies outside the viewport.
        for (std::size_t offset = 0; offset < bytes.size(); offset += 7) {
            QTextCursor cursor(pair.memo->document());
            cursor.setPosition(static_cast<int>(offset));
            const QRect memo = pair.memo->cursorRect(cursor);
            const QRect seen = pair.view->characterRect(offset);
            const QByteArray what =
                "offset " + QByteArray::number(qulonglong(offset)) + " scrolled " + QByteArray::number(scrolled);
            // cursorRect and characterRect both count from the viewport's corner and so compare
            // directly. One pixel is allowed for positions that fall between pixels being rounded
            // differently.
            QVERIFY2(std::abs(seen.left() - memo.left()) <= 1 && std::abs(seen.top() - memo.top()) <= 1,
                     what + ": " + QByteArray::number(seen.left()) + "," + QByteArray::number(seen.top()) +
                         " but the Memo " + QByteArray::number(memo.left()) + "," + QByteArray::number(memo.top()));
            QVERIFY2(seen.width() > 0 && seen.height() >= memo.height() - 2, what);
            const QRect next = pair.view->characterRect(offset + 1);
            // The last character of a line is left out: its successor starts at the left of the
            // next line and says nothing of where this cell ends.
            if (next.top() == seen.top()) QVERIFY2(std::abs(next.left() - (seen.left() + seen.width())) <= 1, what);
            // In screen coordinates for the screen reader.
            QCOMPARE(text->characterRect(static_cast<int>(offset)),
                     QRect(pair.view->viewport()->mapToGlobal(seen.topLeft()), seen.size()));
        }
    }
    QCOMPARE(text->characterRect(text->characterCount()).width(), 0);
    QVERIFY(text->characterRect(text->characterCount() + 1).isNull());
    QVERIFY(text->characterRect(-1).isNull());
}

}  // namespace

// Defines a main() that creates the application object the widgets need and then runs the slots.
// The .moc include below it is required because the Q_OBJECT class is declared in a source file,
// not in a header.
QTEST_MAIN(TextViewTest)

#include "text_view_test.moc"
