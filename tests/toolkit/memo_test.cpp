#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRawFont>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <memory>
#include <utility>

#include "support/box_watch.h"
#include "support/german_words.h"
#include "support/keys.h"
#include "support/qtest_bytes.h"
#include "toolkit/busy_cursor.h"
#include "toolkit/memo.h"
#include "toolkit/memory_check.h"

// Makes the source of one paste, for tables of sources.
using MimeFactory = std::shared_ptr<QMimeData> (*)();
Q_DECLARE_METATYPE(MimeFactory)

namespace {

using ledtest::Bytes;
using ledtest::TypeCharacter;

// Subclass only to reach the protected paste and copy entry points.
struct PastingMemo : led::Memo {
    using led::Memo::canInsertFromMimeData;
    using led::Memo::createMimeDataFromSelection;
    using led::Memo::insertFromMimeData;
};

// A source that offers the formats it is given and answers every fetch with `answer`,
// counting the fetches per format: a clipboard that claims text it does not have, or
// one whose data arrives over the wire.
class OfferingMime : public QMimeData {
public:
    OfferingMime(QStringList formats, QVariant answer) : formats_(std::move(formats)), answer_(std::move(answer)) {}
    QStringList formats() const override { return formats_; }
    bool hasFormat(const QString& format) const override { return formats_.contains(format); }
    mutable std::map<QString, int> fetches;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        ++fetches[format];
        return formats_.contains(format) ? answer_ : QVariant();
    }

private:
    QStringList formats_;
    QVariant answer_;
};

// The memo's font as the window sets it.
void StyleLikeTheWindow(led::Memo& memo)
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleHint(QFont::TypeWriter);
    memo.setFont(font);
    memo.resize(905, 89);
}

// The width of the first line of the memo's first paragraph, laid out as it is shown.
qreal FirstLineWidth(led::Memo& memo)
{
    memo.show();
    if (!QTest::qWaitForWindowExposed(&memo)) return -1;
    memo.repaint();
    const QTextLayout* layout = memo.document()->firstBlock().layout();
    return layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : -1;
}

// The memo holds "abc" with "b" selected, the start of the paste tests.
void SetAbcWithBSelected(led::Memo& memo)
{
    memo.setText("abc");
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
}

void Paste(PastingMemo& memo, const QString& text)
{
    QMimeData data;
    data.setText(text);
    memo.insertFromMimeData(&data);
}

// A source like OfferingMime that also counts how often it is asked for its formats.
class CountingMime : public OfferingMime {
public:
    using OfferingMime::OfferingMime;
    QStringList formats() const override
    {
        ++formatQueries;
        return OfferingMime::formats();
    }
    mutable int formatQueries = 0;
};

// The title and text of the message box opened while `action` runs, closed at once; empty
// when none opened.
QString BoxDuring(const std::function<void()>& action)
{
    return BoxTextDuring(action);
}

class MemoTest : public QObject {
    Q_OBJECT
private slots:
    void textRoundTrips_data();
    void textRoundTrips();
    void clearEmptiesTheText();
    void typedText_data();
    void typedText();
    void tabMovesFocus();
    void wordsWrapAtTheWidthWithAScrollBarShown_data();
    void wordsWrapAtTheWidthWithAScrollBarShown();
    void fontFromFormKeepsItsSettings();
    void longRunWrapsAnywhere_data();
    void longRunWrapsAnywhere();
    void typingPastLongRunSwitchesToWrapAnywhere();
    void pastingLongRunSwitchesBeforeInserting();
    void pastedRunsChooseTheWrap_data();
    void pastedRunsChooseTheWrap();
    void disabledMemoShowsText();
    void pasteWithoutTextChangesNothing_data();
    void pasteWithoutTextChangesNothing();
    void pasteFetchesTheTextOnce();
    void pasteInsertsPlainText_data();
    void pasteInsertsPlainText();
    void ownSourceGivesTheTextAsAnyOther_data();
    void ownSourceGivesTheTextAsAnyOther();
    void copyGivesPlainTextBack();
    void noHorizontalScrollBar_data();
    void noHorizontalScrollBar();
    void combiningMarkTakesNoCell_data();
    void combiningMarkTakesNoCell();
    void longPastedParagraphsKeepTheirLayout_data();
    void longPastedParagraphsKeepTheirLayout();
    void shapingOnlyWhereItMatters_data();
    void shapingOnlyWhereItMatters();
    void editedParagraphFollows();
    void arabicLettersJoin();
    void redoKeys_data();
    void redoKeys();
    void pasteAsksOneFormatOnce_data();
    void pasteAsksOneFormatOnce();
    void slowClipboardWithoutAnXServer();
    void pasteBeyondTheMemory_data();
    void pasteBeyondTheMemory();
    void cleanup() { led::SetAvailableMemoryForTesting(std::nullopt); }
};

void MemoTest::textRoundTrips_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("empty") << std::string();
    QTest::newRow("one line") << std::string("abc");
    QTest::newRow("trailing line break") << std::string("a\r\nb\r\n");
    QTest::newRow("only a line break") << std::string("\r\n");
    QTest::newRow("empty lines between") << std::string("a\r\n\r\n\r\nb");
    QTest::newRow("no-break space") << Bytes({'a', 160, 'b'});
    QTest::newRow("euro and umlauts") << Bytes({128, ' ', 196, 223, 252});
    QTest::newRow("tab") << std::string("a\tb");
}

void MemoTest::textRoundTrips()
{
    QFETCH(std::string, bytes);
    led::Memo memo;
    memo.setText(bytes);
    QCOMPARE(memo.text(), bytes);
}

void MemoTest::clearEmptiesTheText()
{
    led::Memo memo;
    memo.setText("x\r\ny");
    memo.clear();
    QCOMPARE(memo.text(), std::string());
}

void MemoTest::typedText_data()
{
    QTest::addColumn<QStringList>("keys");  // "\n" stands for the Return key
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("umlaut") << QStringList{QStringLiteral("\u00E4")} << Bytes({228});
    QTest::newRow("euro") << QStringList{QStringLiteral("\u20AC")} << Bytes({128});
    QTest::newRow("line ended with Enter") << QStringList{"a", "\n"} << std::string("a\r\n");
    QTest::newRow("two lines") << QStringList{"a", "\n", "\u00DF"} << Bytes({'a', '\r', '\n', 223});
}

void MemoTest::typedText()
{
    QFETCH(QStringList, keys);
    QFETCH(std::string, bytes);
    led::Memo memo;
    for (const QString& key : keys) {
        if (key == "\n")
            QTest::keyClick(&memo, Qt::Key_Return);
        else
            TypeCharacter(&memo, key);
    }
    QCOMPARE(memo.text(), bytes);
}

void MemoTest::tabMovesFocus()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* memo = new led::Memo;
    auto* next = new QLineEdit;
    layout->addWidget(memo);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    memo->setFocus();
    QVERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QCOMPARE(memo->text(), std::string());
}

void MemoTest::wordsWrapAtTheWidthWithAScrollBarShown_data()
{
    QTest::addColumn<std::string>("before");  // the content the memo had before
    QTest::addColumn<bool>("cleared");        // and was cleared of
    const std::string longRun = "a " + std::string(led::Memo::LongRun + 1, 'x');
    QTest::newRow("fresh memo") << std::string() << false;
    QTest::newRow("after a long run") << longRun << false;
    QTest::newRow("after a long run, cleared") << longRun << true;
}

// Shown, the memo has its vertical scroll bar even when empty, never a horizontal one, and
// a line of words wider than the memo wraps at the spaces between them, also after a text
// that had to wrap anywhere.
void MemoTest::wordsWrapAtTheWidthWithAScrollBarShown()
{
    QFETCH(std::string, before);
    QFETCH(bool, cleared);
    led::Memo memo;
    memo.resize(200, 100);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QVERIFY(memo.verticalScrollBar()->isVisible());
    if (!before.empty()) memo.setText(before);
    if (cleared) memo.clear();
    std::string words;
    for (int i = 0; i < 30; ++i) words += "Wort" + std::to_string(i) + " ";
    memo.setText(words);
    QVERIFY(!memo.horizontalScrollBar()->isVisible());
    QVERIFY(memo.verticalScrollBar()->isVisible());
    const QTextBlock block = memo.document()->firstBlock();
    const QTextLayout* layout = block.layout();
    QVERIFY2(layout->lineCount() > 3, qPrintable(QString::number(layout->lineCount())));
    const QString text = block.text();
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        QVERIFY(line.naturalTextWidth() <= memo.viewport()->width());
        QCOMPARE(text.at(line.textStart() + line.textLength() - 1), QChar(' '));
    }
}

void MemoTest::fontFromFormKeepsItsSettings()
{
    // A form description sets the whole font; the memo keeps it and only adds that it
    // skips shaping.
    led::Memo memo;
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(16);
    font.setBold(true);
    memo.setFont(font);
    QCOMPARE(memo.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(memo.font().pixelSize(), 16);
    QVERIFY(memo.font().bold());
    QVERIFY(memo.font().styleStrategy() & QFont::PreferNoShaping);
    QCOMPARE(memo.document()->defaultFont().pixelSize(), 16);
}

void MemoTest::longRunWrapsAnywhere_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<bool>("anywhere");
    const std::string longRun(led::Memo::LongRun + 1, 'x');
    const std::string limitRun(led::Memo::LongRun, 'x');
    QTest::newRow("prose") << std::string("ein paar Worte\r\nund mehr") << false;
    QTest::newRow("run at the limit") << "a " + limitRun + " b" << false;
    QTest::newRow("run over the limit") << "a " + longRun + " b" << true;
    QTest::newRow("hyphens break runs") << limitRun + "-" + limitRun << false;
    QTest::newRow("no-break spaces do not") << limitRun + "\xA0" + limitRun << true;
}

void MemoTest::longRunWrapsAnywhere()
{
    QFETCH(std::string, bytes);
    QFETCH(bool, anywhere);
    led::Memo memo;
    memo.setText(bytes);
    QCOMPARE(memo.wrapsAnywhere(), anywhere);
    QCOMPARE(memo.wordWrapMode(), anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // New content without a long run wraps at words again.
    memo.setText("kurz");
    QVERIFY(!memo.wrapsAnywhere());
    memo.setText(bytes);
    memo.clear();
    QVERIFY(!memo.wrapsAnywhere());
}

void MemoTest::typingPastLongRunSwitchesToWrapAnywhere()
{
    led::Memo memo;
    memo.setText("Anfang " + std::string(led::Memo::LongRun, 'x'));
    QVERIFY(!memo.wrapsAnywhere());
    memo.moveCursor(QTextCursor::End);
    TypeCharacter(&memo, "y", Qt::Key_Y);
    QVERIFY(memo.wrapsAnywhere());
    QCOMPARE(memo.text(), "Anfang " + std::string(led::Memo::LongRun, 'x') + "y");
    // Deleting the run keeps the mode: undo could bring it back.
    memo.selectAll();
    QTest::keyClick(&memo, Qt::Key_Delete);
    QVERIFY(memo.wrapsAnywhere());
}

void MemoTest::pastingLongRunSwitchesBeforeInserting()
{
    PastingMemo memo;
    QMimeData data;
    data.setText(QString(led::Memo::LongRun + 1, QChar('z')));
    memo.insertFromMimeData(&data);
    QVERIFY(memo.wrapsAnywhere());
    QCOMPARE(memo.text(), std::string(led::Memo::LongRun + 1, 'z'));
}

void MemoTest::pastedRunsChooseTheWrap_data()
{
    // The memo's text, the selection the paste replaces, the pasted text; whether the
    // memo then holds a run too long to break at words.
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("anywhere");
    constexpr int half = led::Memo::LongRun / 2;
    const std::string x(half, 'x');
    const QString y(half, QChar('y'));
    QTest::newRow("a long run inside") << std::string("a b") << 1 << 1 << " z" + y + y + "z " << true;
    QTest::newRow("joins the run before") << "a " + x << half + 2 << half + 2 << y + "y b" << true;
    QTest::newRow("joins the run after") << x + " a" << 0 << 0 << "b y" + y << true;
    QTest::newRow("joins both through a word") << x + x << half << half << QString("y") << true;
    QTest::newRow("joined at the limit") << "a " + x << half + 2 << half + 2 << y + " b" << false;
    QTest::newRow("breaks at both edges") << x + x << half << half << " " + y + "y " << false;
    QTest::newRow("replaces the break between runs") << x + " " + x << half << half + 1 << QString("y") << true;
    QTest::newRow("replaces it with a hyphen") << x + " " + x << half << half + 1 << QString("-") << false;
    QTest::newRow("a paragraph ends a run") << x + "\r\n" + x << half << half << "\n" + y + "y" << false;
    // Runs of the longest length that still wraps at words, and one more, inside the pasted
    // text at many offsets, of Latin-1 letters or with a letter beyond them (the paste looks
    // at blocks of characters together).
    for (const int before : {0, 1, 62, 63, 64, 65, 127, 128}) {
        for (const int run : {led::Memo::LongRun, led::Memo::LongRun + 1}) {
            for (const QChar letter : {QChar(u'\u00E4'), QChar(u'\u0142'), QChar(u'\u20AC')}) {
                QString text = QString(before, QChar('a')) + " ";
                for (int i = 0; i < run; ++i) text += i == run / 2 ? letter : QChar('z');
                text += " b";
                text += QStringLiteral(" c d").repeated(40);
                const QByteArray tag = "run of " + QByteArray::number(run) + " after " + QByteArray::number(before) +
                                       (letter.unicode() < 0x100     ? " in Latin-1"
                                        : letter.unicode() == 0x20AC ? " with a euro sign"
                                                                     : " with a letter beyond it");
                QTest::newRow(tag.constData()) << std::string("a b") << 1 << 1 << text << (run > led::Memo::LongRun);
            }
        }
    }
    // A tab or a hyphen in the middle of a run too long otherwise breaks it, at several
    // offsets of the blocks; a letter there does not.
    for (const int before : {0, 61, 62, 63, 64}) {
        for (const QChar middle : {QChar('\t'), QChar('-'), QChar('q')}) {
            const QString text = QString(before, QChar('a')) + " " + QString(half, QChar('z')) + middle +
                                 QString(half + 2, QChar('z')) + " b" + QStringLiteral(" c d").repeated(40);
            const QByteArray tag =
                "U+" + QByteArray::number(middle.unicode(), 16) + " in a run after " + QByteArray::number(before);
            QTest::newRow(tag.constData()) << std::string("a b") << 1 << 1 << text << (middle == QChar('q'));
        }
    }
}

void MemoTest::pastedRunsChooseTheWrap()
{
    QFETCH(std::string, bytes);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    QFETCH(bool, anywhere);
    PastingMemo memo;
    memo.setText(bytes);
    QVERIFY(!memo.wrapsAnywhere());
    QTextCursor cursor(memo.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    Paste(memo, pasted);
    QCOMPARE(led::LongestUnbreakableRun(memo.document()->toRawText()) > led::Memo::LongRun, anywhere);
    QCOMPARE(memo.wrapsAnywhere(), anywhere);
}

void MemoTest::disabledMemoShowsText()
{
    led::Memo memo;
    memo.resize(300, 80);
    QFont font = memo.font();
    font.setPixelSize(16);
    font.setBold(true);
    memo.setFont(font);
    memo.setText("\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
    memo.setEnabled(false);
    const QImage image = memo.grab().toImage();
    const QRect area = memo.viewport()->geometry().adjusted(2, 2, -2, -2);
    const QColor base = image.pixelColor(area.bottomLeft());
    int inked = 0;
    for (int y = area.top(); y < area.top() + 30; ++y)
        for (int x = area.left(); x < area.left() + 150; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.lightness() - base.lightness()) > 30) ++inked;
        }
    QVERIFY2(inked > 50, qPrintable(QString("only %1 text pixels").arg(inked)));
}

void MemoTest::pasteWithoutTextChangesNothing_data()
{
    QTest::addColumn<MimeFactory>("source");
    QTest::addColumn<bool>("offersText");  // by its formats, which is all a menu asks
    QTest::newRow("no formats at all") << MimeFactory([] { return std::make_shared<QMimeData>(); }) << false;
    QTest::newRow("text offered, no data") << MimeFactory([]() -> std::shared_ptr<QMimeData> {
        return std::make_shared<OfferingMime>(QStringList{"text/plain"}, QVariant());
    }) << true;
    QTest::newRow("UTF-8 text offered, no data") << MimeFactory([]() -> std::shared_ptr<QMimeData> {
        return std::make_shared<OfferingMime>(QStringList{"text/plain;charset=utf-8"}, QVariant());
    }) << true;
    QTest::newRow("empty format names") << MimeFactory([]() -> std::shared_ptr<QMimeData> {
        return std::make_shared<OfferingMime>(QStringList{QString(), QString()}, QVariant());
    }) << false;
    QTest::newRow("empty text") << MimeFactory([] {
        auto data = std::make_shared<QMimeData>();
        data->setText(QString());
        return data;
    }) << true;
    QTest::newRow("markdown first, no text") << MimeFactory([]() -> std::shared_ptr<QMimeData> {
        return std::make_shared<OfferingMime>(QStringList{"text/markdown"}, QVariant(QByteArray("*fett*")));
    }) << false;
    QTest::newRow("an image only") << MimeFactory([] {
        auto data = std::make_shared<QMimeData>();
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        return data;
    }) << false;
}

void MemoTest::pasteWithoutTextChangesNothing()
{
    // What an empty or ownerless clipboard or selection looks like to the memo, through
    // every paste (keys, middle click, context menu, drop): nothing is inserted, the
    // selection stays.
    QFETCH(MimeFactory, source);
    QFETCH(bool, offersText);
    const std::shared_ptr<QMimeData> data = source();
    PastingMemo memo;
    SetAbcWithBSelected(memo);
    QCOMPARE(memo.canInsertFromMimeData(data.get()), offersText);
    memo.insertFromMimeData(data.get());
    QCOMPARE(memo.text(), std::string("abc"));
    QCOMPARE(memo.textCursor().selectedText(), QStringLiteral("b"));
}

void MemoTest::pasteFetchesTheTextOnce()
{
    PastingMemo memo;
    OfferingMime data({QStringLiteral("text/plain")}, QVariant(QByteArray("Zeile")));
    QVERIFY(memo.canInsertFromMimeData(&data));
    QVERIFY2(data.fetches.empty(), "asking whether a paste is possible fetched data");
    memo.insertFromMimeData(&data);
    QCOMPARE(memo.text(), std::string("Zeile"));
    for (const auto& [format, count] : data.fetches) QVERIFY2(count == 1, qPrintable(format + " fetched again"));
    QCOMPARE(data.fetches[QStringLiteral("text/plain")], 1);
}

void MemoTest::pasteInsertsPlainText_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<std::string>("bytes");  // "abc" with "b" selected, after the paste
    QTest::newRow("replaces the selection") << QStringLiteral("xy") << std::string("axyc");
    QTest::newRow("LF") << QStringLiteral("1\n2") << std::string("a1\r\n2c");
    QTest::newRow("CR LF") << QStringLiteral("1\r\n2") << std::string("a1\r\n2c");
    QTest::newRow("lone CR") << QStringLiteral("1\r2") << std::string("a1\r\n2c");
    QTest::newRow("no-break space") << QStringLiteral("1\u00A02") << Bytes({'a', '1', 160, '2', 'c'});
    QTest::newRow("decomposed umlaut") << QStringLiteral("A\u0308") << Bytes({'a', 196, 'c'});
    QTest::newRow("markup stays text") << QStringLiteral("<b>&amp;</b>") << std::string("a<b>&amp;</b>c");
}

void MemoTest::pasteInsertsPlainText()
{
    QFETCH(QString, pasted);
    QFETCH(std::string, bytes);
    PastingMemo memo;
    SetAbcWithBSelected(memo);
    QMimeData data;
    data.setText(pasted);
    data.setHtml(QStringLiteral("<i>rich</i>"));
    memo.insertFromMimeData(&data);
    QCOMPARE(memo.text(), bytes);
    QVERIFY(!memo.textCursor().hasSelection());
    // One undo step takes the whole paste back.
    memo.undo();
    QCOMPARE(memo.text(), std::string("abc"));
}

void MemoTest::ownSourceGivesTheTextAsAnyOther_data()
{
    // The formats set on the source, the memo's bytes after the paste into an empty memo.
    QTest::addColumn<QString>("text");          // set with setText(), unless empty
    QTest::addColumn<QByteArray>("utf8Data");   // as "text/plain;charset=utf-8", unless empty
    QTest::addColumn<QByteArray>("plainData");  // as "text/plain", unless empty
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("text") << QStringLiteral("Gr\u00FC\u00DFe\n1") << QByteArray() << QByteArray()
                          << Bytes({'G', 'r', 252, 223, 'e', '\r', '\n', '1'});
    QTest::newRow("UTF-8 data only") << QString() << QByteArray("\xC3\x84 eins") << QByteArray()
                                     << Bytes({196, ' ', 'e', 'i', 'n', 's'});
    QTest::newRow("plain data only") << QString() << QByteArray() << QByteArray("zwei\r\ndrei")
                                     << std::string("zwei\r\ndrei");
    QTest::newRow("UTF-8 data before plain data")
        << QString() << QByteArray("eins") << QByteArray("zwei") << std::string("eins");
}

// A plain QMimeData (a copy from a memo, the clipboard the program owns) is taken through
// another road than a source that may fetch on request: both give the same text.
void MemoTest::ownSourceGivesTheTextAsAnyOther()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, utf8Data);
    QFETCH(QByteArray, plainData);
    QFETCH(std::string, bytes);
    struct OtherSource : QMimeData {};
    QMimeData own;
    OtherSource other;
    for (QMimeData* data : {&own, static_cast<QMimeData*>(&other)}) {
        if (!text.isEmpty()) data->setText(text);
        if (!utf8Data.isEmpty()) data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8Data);
        if (!plainData.isEmpty()) data->setData(QStringLiteral("text/plain"), plainData);
        PastingMemo memo;
        memo.insertFromMimeData(data);
        QCOMPARE(memo.text(), bytes);
    }
}

void MemoTest::copyGivesPlainTextBack()
{
    PastingMemo memo;
    const std::string bytes = Bytes({'a', 160, 'b', '\r', '\n', 'c', 128});
    memo.setText(bytes);
    memo.selectAll();
    const std::unique_ptr<QMimeData> copied(memo.createMimeDataFromSelection());
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(copied->text(), QStringLiteral("a\u00A0b\nc\u20AC"));
    PastingMemo other;
    other.insertFromMimeData(copied.get());
    QCOMPARE(other.text(), bytes);
}

void MemoTest::noHorizontalScrollBar_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("width");
    QTest::newRow("letter under 10,000 marks") << QStringLiteral("A") + QString(10'000, QChar(0x0301)) << 300;
    QTest::newRow("long word") << QString(5'000, QChar('W')) << 300;
    QTest::newRow("memo narrower than a letter") << QStringLiteral("WWW") << 28;
}

void MemoTest::noHorizontalScrollBar()
{
    QFETCH(QString, pasted);
    QFETCH(int, width);
    PastingMemo memo;
    StyleLikeTheWindow(memo);
    memo.resize(width, 89);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    Paste(memo, pasted);
    memo.repaint();
    QApplication::processEvents();
    QVERIFY(!memo.horizontalScrollBar()->isVisible());
    QCOMPARE(memo.horizontalScrollBar()->value(), 0);
}

void MemoTest::combiningMarkTakesNoCell_data()
{
    QTest::addColumn<QString>("decomposed");
    QTest::addColumn<QString>("composed");
    QTest::newRow("A umlaut") << QStringLiteral("A\u0308pfel") << QStringLiteral("\u00C4pfel");
    QTest::newRow("o umlaut") << QStringLiteral("scho\u0308n") << QStringLiteral("sch\u00F6n");
    QTest::newRow("e acute") << QStringLiteral("Cafe\u0301") << QStringLiteral("Caf\u00E9");
    QTest::newRow("two marks") << QStringLiteral("a\u0308\u0301b") << QStringLiteral("\u00E4b");
}

void MemoTest::combiningMarkTakesNoCell()
{
    // A decomposed letter, as many programs put it on the clipboard, takes the one cell of
    // the composed letter instead of a cell for the mark.
    QFETCH(QString, decomposed);
    QFETCH(QString, composed);
    PastingMemo a;
    StyleLikeTheWindow(a);
    Paste(a, decomposed);
    PastingMemo b;
    StyleLikeTheWindow(b);
    Paste(b, composed);
    const qreal width = FirstLineWidth(b);
    QVERIFY(width > 0);
    QCOMPARE(FirstLineWidth(a), width);
}

void MemoTest::longPastedParagraphsKeepTheirLayout_data()
{
    QTest::addColumn<std::string>("before");  // the memo's text, the cursor at its end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QList<bool>>("cached");  // each paragraph's layout kept afterwards
    const QString shortLines = QStringLiteral("kurz\n").repeated(30);
    for (const int length : {999, 1000, 1001, 1100}) {
        const QByteArray tag = "a line of " + QByteArray::number(length) + " among short ones";
        QList<bool> cached(62, false);
        cached[30] = length >= 1000;  // its paragraph break makes it one longer
        QTest::newRow(tag.constData()) << std::string() << shortLines + QString(length, QChar('z')) + "\n" + shortLines
                                       << cached;
    }
    for (const int length : {999, 1000}) {
        QString line(length, QChar('z'));
        for (int i = 0; i < length; i += 37) line[i] = QChar(u'\u20AC');
        const QByteArray tag = "a line of " + QByteArray::number(length) + " with euro signs among short ones";
        QList<bool> cached(62, false);
        cached[30] = length >= 1000;
        QTest::newRow(tag.constData()) << std::string() << shortLines + line + "\n" + shortLines << cached;
    }
    QList<bool> joined(3, false);
    joined[0] = true;
    QTest::newRow("short lines joining a long paragraph")
        << std::string(995, 'x') << QStringLiteral("yyyyyy\nkurz\nkurz") << joined;
    QList<bool> joinedAfter(3, false);
    joinedAfter[2] = true;
    QTest::newRow("a short last line joining a long paragraph after it")
        << std::string(995, 'x') << QStringLiteral("kurz\nkurz\nyyyyyy") << joinedAfter;
}

void MemoTest::longPastedParagraphsKeepTheirLayout()
{
    // An editable memo keeps the layout of each paragraph longer than a thousand characters
    // that a paste leaves, whether the paste brought it whole or joined the text around it.
    QFETCH(std::string, before);
    QFETCH(QString, pasted);
    QFETCH(QList<bool>, cached);
    PastingMemo memo;
    memo.setText(before);
    if (pasted.endsWith(QStringLiteral("yyyyyy"))) {
        memo.moveCursor(QTextCursor::Start);
    } else {
        memo.moveCursor(QTextCursor::End);
    }
    Paste(memo, pasted);
    QCOMPARE(memo.document()->blockCount(), cached.size());
    int i = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next(), ++i)
        QVERIFY2(block.layout()->cacheEnabled() == cached[i], qPrintable(QString::number(i)));
}

void MemoTest::shapingOnlyWhereItMatters_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("shaped");
    QTest::newRow("German prose") << QStringLiteral("\"Grüße aus Köln\", 5 € für Öl!") << false;
    QTest::newRow("every Windows-1252 letter")
        << QStringLiteral("\u0160\u0152\u017D\u0178\u0192\u2020\u2030\u201E\u2122\u00FF\u00A0\t") << false;
    QTest::newRow("combining mark") << QStringLiteral("A\u0308pfel") << true;
    QTest::newRow("Arabic") << QStringLiteral("\u0633\u0644\u0627\u0645") << true;
    QTest::newRow("fullwidth letter") << QStringLiteral("\uFF21") << true;
    QTest::newRow("soft hyphen") << QStringLiteral("Zucker\u00ADdose") << true;
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << true;
    QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << true;
    // A long line is looked at in blocks of characters: one character at the edges of a
    // block and inside one, at each edge of the plain ranges.
    const std::pair<char16_t, bool> edges[] = {
        {0x01, true}, {0x09, false}, {0x1F, true},  {0x20, false}, {0x2D, false}, {0x7E, false},  {0x7F, true},
        {0x80, true}, {0x9F, true},  {0xA0, false}, {0xAD, true},  {0xFF, false}, {0x20AC, false}};
    for (const auto& [character, shaped] : edges) {
        for (const int at : {0, 62, 63, 64, 100, 127, 149}) {
            QString line(150, QChar('a'));
            line[at] = QChar(character);
            const QByteArray tag =
                "U+" + QByteArray::number(character, 16) + " at " + QByteArray::number(at) + " of a long line";
            QTest::newRow(tag.constData()) << line << shaped;
        }
    }
    // A combining mark, which needs shaping, at every offset of a block of a long line.
    for (int at = 0; at < 64; ++at) {
        QString line(150, QChar('a'));
        line[at + 1] = QChar(u'\u0308');
        QTest::newRow(("combining mark at " + QByteArray::number(at + 1) + " of a long line").constData())
            << line << true;
    }
    // Beside a euro sign in the same block, a character that needs shaping is still seen.
    for (const int at : {0, 1, 63, 64}) {
        QString line = QStringLiteral("\u20AC").repeated(150);
        line[at + 2] = QChar(u'\u0308');
        QTest::newRow(("combining mark among euro signs at " + QByteArray::number(at + 2)).constData()) << line << true;
    }
}

bool IsShaped(const QTextBlock& block)
{
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.start == 0 && range.length >= block.length() - 1 &&
            !(range.format.fontStyleStrategy() & QFont::PreferNoShaping))
            return true;
    return false;
}

void MemoTest::shapingOnlyWhereItMatters()
{
    // Only the paragraph that needs shaping is shaped; its neighbours keep the faster
    // unshaped layout.
    QFETCH(QString, line);
    QFETCH(bool, shaped);
    PastingMemo memo;
    StyleLikeTheWindow(memo);
    memo.setText("vorher");
    memo.moveCursor(QTextCursor::End);
    Paste(memo, QStringLiteral("\n") + line + QStringLiteral("\nnachher"));
    QCOMPARE(memo.document()->blockCount(), 3);
    const QTextBlock first = memo.document()->firstBlock();
    QVERIFY(!IsShaped(first));
    QCOMPARE(IsShaped(first.next()), shaped);
    QVERIFY(!IsShaped(first.next().next()));
    QVERIFY(memo.font().styleStrategy() & QFont::PreferNoShaping);
}

void MemoTest::editedParagraphFollows()
{
    PastingMemo memo;
    memo.setText("Apfel");
    QVERIFY(!IsShaped(memo.document()->firstBlock()));
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(1);
    memo.setTextCursor(cursor);
    TypeCharacter(&memo, QStringLiteral("\u0308"));
    QVERIFY(IsShaped(memo.document()->firstBlock()));
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QCOMPARE(memo.text(), std::string("Apfel"));
    QVERIFY(!IsShaped(memo.document()->firstBlock()));
    // A line break in a shaped paragraph leaves each half shaped only if it needs it.
    memo.setText("");
    Paste(memo, QStringLiteral("ab\u0301cd"));
    cursor = memo.textCursor();
    cursor.setPosition(3);
    memo.setTextCursor(cursor);
    QTest::keyClick(&memo, Qt::Key_Return);
    QCOMPARE(memo.document()->blockCount(), 2);
    QVERIFY(IsShaped(memo.document()->firstBlock()));
    QVERIFY(!IsShaped(memo.document()->lastBlock()));
    // A shaped paragraph emptied to the last character, then plain text pasted into it.
    memo.setText("");
    Paste(memo, QStringLiteral("a\u0301"));
    QVERIFY(IsShaped(memo.document()->firstBlock()));
    memo.selectAll();
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QVERIFY(memo.document()->isEmpty());
    Paste(memo, QStringLiteral("Apfel"));
    QCOMPARE(memo.text(), std::string("Apfel"));
    QVERIFY(memo.document()->firstBlock().layout()->formats().isEmpty());
}

void MemoTest::arabicLettersJoin()
{
    // Three beh in a row take their initial, medial and final forms, drawn from a font
    // that has them (the memo's own font has no Arabic).
    PastingMemo memo;
    StyleLikeTheWindow(memo);
    Paste(memo, QStringLiteral("\u0628\u0628\u0628"));
    QVERIFY(FirstLineWidth(memo) > 0);
    const QList<QGlyphRun> runs = memo.document()->firstBlock().layout()->lineAt(0).glyphRuns();
    QCOMPARE(runs.size(), 1);
    const QList<quint32> glyphs = runs[0].glyphIndexes();
    QCOMPARE(glyphs.size(), 3);
    QVERIFY(!glyphs.contains(0));
    QVERIFY2(glyphs[0] != glyphs[1] && glyphs[1] != glyphs[2] && glyphs[0] != glyphs[2], "letters not joined");
    QVERIFY(runs[0].rawFont().familyName() != memo.font().family());
}

void MemoTest::redoKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Y, as on Windows") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void MemoTest::redoKeys()
{
    // The offscreen platform's key scheme already gives Ctrl+Y to redo; X11's does not,
    // which the real-X stage checks.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    PastingMemo memo;
    memo.setText("abc");
    QTextCursor cursor = memo.textCursor();
    cursor.movePosition(QTextCursor::End);
    memo.setTextCursor(cursor);
    Paste(memo, QStringLiteral("de"));
    memo.undo();
    QCOMPARE(memo.text(), std::string("abc"));
    QTest::keyClick(&memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(memo.text(), std::string("abcde"));
}

void MemoTest::pasteAsksOneFormatOnce_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QString>("fetched");  // the one format asked for, or none
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    const QString plain = QStringLiteral("text/plain");
    QTest::newRow("UTF-8 and plain text") << QStringList{plain, utf8} << utf8;
    QTest::newRow("plain text only") << QStringList{QStringLiteral("text/html"), plain} << plain;
    QTest::newRow("UTF-8 only") << QStringList{utf8} << utf8;
    QTest::newRow("no text") << QStringList{QStringLiteral("image/png")} << QString();
    QTest::newRow("no formats") << QStringList{} << QString();
}

void MemoTest::pasteAsksOneFormatOnce()
{
    // A clipboard owned by another program answers each question after a round trip, or
    // after a time-out when it does not answer: the paste asks for the formats once and for
    // one format's data once.
    QFETCH(QStringList, formats);
    QFETCH(QString, fetched);
    PastingMemo memo;
    CountingMime data(formats, QVariant(QByteArray("Zeile")));
    memo.insertFromMimeData(&data);
    QCOMPARE(data.formatQueries, 1);
    QCOMPARE(int(data.fetches.size()), fetched.isEmpty() ? 0 : 1);
    if (!fetched.isEmpty()) {
        QCOMPARE(data.fetches[fetched], 1);
        QCOMPARE(memo.text(), std::string("Zeile"));
    }
    CountingMime asked(formats, QVariant(QByteArray("Zeile")));
    QCOMPARE(memo.canInsertFromMimeData(&asked), !fetched.isEmpty());
    QCOMPARE(asked.formatQueries, 1);
    QVERIFY(asked.fetches.empty());
}

void MemoTest::slowClipboardWithoutAnXServer()
{
    // A clipboard that takes longer to answer than the busy cursor waits for: where the
    // program shows its windows on no X server (the offscreen platform offers Qt's X11
    // interface all the same, with no connection), there is no watch to set and the paste
    // goes on.
    class SlowMime : public OfferingMime {
    public:
        using OfferingMime::OfferingMime;
        QStringList formats() const override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * led::BusyWait::WaitThresholdMs));
            return OfferingMime::formats();
        }
    };
    PastingMemo memo;
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    SlowMime data({QStringLiteral("text/plain")}, QVariant(QByteArray("Zeile")));
    memo.insertFromMimeData(&data);
    QCOMPARE(memo.text(), std::string("Zeile"));
}

void MemoTest::pasteBeyondTheMemory_data()
{
    // A paste needs 96 bytes for each character it inserts: the figures just below and at
    // that need, written out here, so that a smaller or larger factor shows.
    QTest::addColumn<std::uint64_t>("available");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<bool>("fits");
    QTest::newRow("a text that fits") << std::uint64_t(96'000) << qsizetype(1000) << true;
    QTest::newRow("one byte short") << std::uint64_t(95'999) << qsizetype(1000) << false;
    QTest::newRow("one character more") << std::uint64_t(96'000) << qsizetype(1001) << false;
    QTest::newRow("far too large") << std::uint64_t(96'000) << qsizetype(96'000) << false;
}

void MemoTest::pasteBeyondTheMemory()
{
    // A paste larger than the memory left shows the box and changes nothing, the selection
    // included; a text that fits is pasted without a box.
    QFETCH(std::uint64_t, available);
    QFETCH(qsizetype, characters);
    QFETCH(bool, fits);
    UseGermanWords();
    led::SetAvailableMemoryForTesting(available);
    PastingMemo memo;
    SetAbcWithBSelected(memo);
    const QString box = BoxDuring([&] { Paste(memo, QString(characters, u'x')); });
    if (fits) {
        QVERIFY2(box.isEmpty(), qPrintable(box));
        QCOMPARE(memo.text(), "a" + std::string(characters, 'x') + "c");
        return;
    }
    QCOMPARE(box, QString::fromUtf8("Achtung|Der Text ist zu groß für den verfügbaren Arbeitsspeicher!"));
    QCOMPARE(memo.text(), std::string("abc"));
    QCOMPARE(memo.textCursor().selectedText(), QStringLiteral("b"));
    QVERIFY(!memo.document()->isUndoAvailable());
}

}  // namespace

QTEST_MAIN(MemoTest)

#include "memo_test.moc"
