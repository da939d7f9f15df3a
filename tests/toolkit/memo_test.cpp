#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "test_suites.h"
#include "toolkit/memo.h"

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// A key press and release that carry their text, the way a keyboard delivers a
// character the key code alone does not name.
void TypeCharacter(QWidget* widget, const QString& text, Qt::Key key = Qt::Key_unknown)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

class MemoTest : public QObject {
    Q_OBJECT
private slots:
    void textRoundTrips_data();
    void textRoundTrips();
    void setLinesEndsWithLineBreak_data();
    void setLinesEndsWithLineBreak();
    void clearEmptiesTheText();
    void typedText_data();
    void typedText();
    void tabMovesFocus();
    void settings();
    void fontFromFormKeepsItsSettings();
    void longRunWrapsAnywhere_data();
    void longRunWrapsAnywhere();
    void typingPastLongRunSwitchesToWrapAnywhere();
    void pastingLongRunSwitchesBeforeInserting();
    void disabledMemoShowsText();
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

void MemoTest::setLinesEndsWithLineBreak_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("none") << QStringList() << std::string();
    QTest::newRow("one empty line") << QStringList{QString()} << std::string("\r\n");
    QTest::newRow("two lines") << QStringList{QStringLiteral("\"Erste "), QStringLiteral("zweite\u00E4")}
                               << Bytes({'"', 'E', 'r', 's', 't', 'e', ' ', '\r', '\n', 'z', 'w', 'e', 'i',
                                         't', 'e', 228, '\r', '\n'});
}

void MemoTest::setLinesEndsWithLineBreak()
{
    QFETCH(QStringList, lines);
    QFETCH(std::string, bytes);
    led::Memo memo;
    memo.setLines(lines);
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

void MemoTest::settings()
{
    led::Memo memo;
    QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QVERIFY(memo.tabChangesFocus());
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
    const std::string longRun(led::Memo::kLongRun + 1, 'x');
    const std::string limitRun(led::Memo::kLongRun, 'x');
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
    memo.setText("Anfang " + std::string(led::Memo::kLongRun, 'x'));
    QVERIFY(!memo.wrapsAnywhere());
    memo.moveCursor(QTextCursor::End);
    TypeCharacter(&memo, "y", Qt::Key_Y);
    QVERIFY(memo.wrapsAnywhere());
    QCOMPARE(memo.text(), "Anfang " + std::string(led::Memo::kLongRun, 'x') + "y");
    // Deleting the run keeps the mode: undo could bring it back.
    memo.selectAll();
    QTest::keyClick(&memo, Qt::Key_Delete);
    QVERIFY(memo.wrapsAnywhere());
}

void MemoTest::pastingLongRunSwitchesBeforeInserting()
{
    // Subclass only to reach the protected paste entry point.
    struct Pasting : led::Memo {
        using led::Memo::insertFromMimeData;
    } memo;
    QMimeData data;
    data.setText(QString(led::Memo::kLongRun + 1, QChar('z')));
    memo.insertFromMimeData(&data);
    QVERIFY(memo.wrapsAnywhere());
    QCOMPARE(memo.text(), std::string(led::Memo::kLongRun + 1, 'z'));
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

}  // namespace

int RunMemoTests(int argc, char** argv)
{
    MemoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "memo_test.moc"
