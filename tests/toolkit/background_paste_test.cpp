// A paste that arrives in the background, as another X11 program's text does: the memo
// takes it from a fetch of the test's own, which ends when the test says. Meanwhile the
// event loop runs, the window's input waits and comes after the paste in its order, Escape
// cancels; the text is inserted whole or not at all, with a box where the user must learn
// that it failed or was too large.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "support/box_watch.h"
#include "support/event_wait.h"
#include "support/german_words.h"
#include "toolkit/memo.h"
#include "toolkit/toolkit_words.h"
#include "toolkit/memory_check.h"
#include "toolkit/x11_selection.h"

namespace {

using led::TransferOutcome;

// The memo hands the fetch over once it has ended (it deletes itself), so its cancels are
// counted where the test can still read them.
class FakeFetch : public led::SelectionFetch {
public:
    explicit FakeFetch(int& cancels) : cancels(cancels) {}
    TransferOutcome outcome() const override { return outcome_; }
    QString takeText() override { return std::move(text_); }
    void cancel() override
    {
        ++cancels;
        if (outcome_ == TransferOutcome::Running) end(TransferOutcome::Cancelled);
    }
    void end(TransferOutcome outcome, const QString& text = {})
    {
        outcome_ = outcome;
        text_ = text;
        QTimer::singleShot(0, this, &SelectionFetch::finished);
    }
    int& cancels;

private:
    TransferOutcome outcome_ = TransferOutcome::Running;
    QString text_;
};

struct PastingMemo : led::Memo {
    using led::Memo::beginPaste;
};

// A window with the memo and a button, the memo holding "abc" with "b" selected.
struct Window {
    QWidget widget;
    PastingMemo* memo = new PastingMemo;
    QPushButton* button = new QPushButton(QStringLiteral("Knopf"));
    QAction* shortcut = new QAction(&widget);
    int cancels = 0;
    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(memo);
        layout->addWidget(button);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        widget.addAction(shortcut);
        // The broken-off paste's box with a short text of the test's own.
        led::ToolkitWords words = led::UsedToolkitWords();
        words.pasteFailedTitle = "Achtung";
        words.pasteFailedText = "nicht angekommen";
        led::SetToolkitWords(words);
        widget.show();
        memo->setFocus();
        memo->setText("abc");
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    }
    // Starts a paste; the fetch lives in the memo.
    FakeFetch* paste()
    {
        auto fetch = std::make_unique<FakeFetch>(cancels);
        FakeFetch* raw = fetch.get();
        memo->beginPaste(std::move(fetch));
        return raw;
    }
};

// The title and text of the next message box, closed at once; empty after `ms` without one.
QString NextBox(int ms = 2000)
{
    return BoxTextDuring({}, ms);
}

void Type(QWidget* to, const QString& text)
{
    for (const QChar c : text) QTest::keyClick(to, c.toLatin1());
}

}  // namespace

Q_DECLARE_METATYPE(TransferOutcome)

// The out-of-memory box as NextBox() reads it.
QString OutOfMemoryBox()
{
    return QString::fromUtf8("Achtung|Der Text ist zu groß für den verfügbaren Arbeitsspeicher!");
}

class BackgroundPasteTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseGermanWords(); }
    void init() { led::SetAvailableMemoryForTesting(std::nullopt); }

    void inputWaitsUntilThePasteIsIn()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        FakeFetch* fetch = w.paste();
        QVERIFY(w.memo->pasting());
        // Keys, a shortcut and a click meanwhile: none of them reaches the window yet.
        Type(w.memo, QStringLiteral("xy"));
        QSignalSpy triggered(w.shortcut, &QAction::triggered);
        QTest::keyClick(w.memo, Qt::Key_K, Qt::ControlModifier);
        QSignalSpy clicked(w.button, &QPushButton::clicked);
        QTest::mouseClick(w.button, Qt::LeftButton);
        QVERIFY(ledtest::DrainPostedEvents());  // the event loop delivers whatever was queued
        QCOMPARE(w.memo->text(), std::string("abc"));
        QCOMPARE(triggered.count(), 0);
        QCOMPARE(clicked.count(), 0);
        fetch->end(TransferOutcome::Text, QStringLiteral("PASTE"));
        QTRY_VERIFY(!w.memo->pasting());
        // Then all of it, in its order, after the pasted text.
        QCOMPARE(w.memo->text(), std::string("aPASTExyc"));
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(NextBox(100), QString());
        // Undo takes the paste back, as any other paste.
        for (int i = 0; i < 3 && w.memo->text() != "abc"; ++i) w.memo->undo();
        QCOMPARE(w.memo->text(), std::string("abc"));
    }

    void timersRunMeanwhile()
    {
        Window w;
        FakeFetch* fetch = w.paste();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        QTRY_VERIFY(ticks >= 5);
        // The busy cursor, from 100 ms on, until the paste is done.
        QTRY_VERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        fetch->end(TransferOutcome::Text, QStringLiteral("x"));
        QTRY_VERIFY(!w.memo->pasting());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void escapeCancels()
    {
        Window w;
        w.paste();
        Type(w.memo, QStringLiteral("q"));
        QTest::keyClick(w.memo, Qt::Key_Escape);
        QTRY_COMPARE(w.cancels, 1);
        QTRY_VERIFY(!w.memo->pasting());
        // Nothing pasted; the key typed before Escape still comes.
        QCOMPARE(w.memo->text(), std::string("aqc"));
        QCOMPARE(NextBox(100), QString());
    }

    void aLargeTextGoesInPieceByPiece()
    {
        // Three and a half pieces of lines: the event loop runs between the pieces, the
        // input waits until the last is in, and one undo takes the whole paste back.
        Window w;
        const QString line = QStringLiteral("Lauf Licht\n");
        const QString text = line.repeated(led::Memo::PieceCharacters * 7 / 2 / line.size());
        FakeFetch* fetch = w.paste();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(0);
        fetch->end(TransferOutcome::Text, text);
        QTRY_VERIFY(w.memo->document()->characterCount() > 10);
        QVERIFY(w.memo->pasting());
        const int ticksAtFirstPiece = ticks;
        Type(w.memo, QStringLiteral("z"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.memo->pasting(), 60000);
        QVERIFY2(ticks > ticksAtFirstPiece, "the event loop did not run between the pieces");
        QCOMPARE(w.memo->document()->toPlainText(), QStringLiteral("a") + text + QStringLiteral("zc"));
        w.memo->undo();
        w.memo->undo();
        QCOMPARE(w.memo->text(), std::string("abc"));
    }

    void escapeWhileTheTextGoesIn()
    {
        Window w;
        const QString text = QStringLiteral("Lauf Licht\n").repeated(led::Memo::PieceCharacters / 4);
        FakeFetch* fetch = w.paste();
        fetch->end(TransferOutcome::Text, text);
        QTRY_VERIFY(w.memo->document()->characterCount() > 10);
        QVERIFY(w.memo->pasting());
        QTest::keyClick(w.memo, Qt::Key_Escape);
        QTRY_VERIFY(!w.memo->pasting());
        QCOMPARE(w.memo->text(), std::string("abc"));
    }

    void nothingInsertedWhereItBreaksOff_data()
    {
        QTest::addColumn<TransferOutcome>("outcome");
        QTest::addColumn<QString>("box");
        QTest::newRow("broke off") << TransferOutcome::Failed << "Achtung|nicht angekommen";
        QTest::newRow("too large") << TransferOutcome::TooLarge << OutOfMemoryBox();
        QTest::newRow("no text offered") << TransferOutcome::NoText << QString();
        QTest::newRow("cancelled") << TransferOutcome::Cancelled << QString();
    }
    void nothingInsertedWhereItBreaksOff()
    {
        QFETCH(TransferOutcome, outcome);
        QFETCH(QString, box);
        Window w;
        FakeFetch* fetch = w.paste();
        fetch->end(outcome, QStringLiteral("half"));
        QCOMPARE(NextBox(box.isEmpty() ? 200 : 2000), box);
        QVERIFY(!w.memo->pasting());
        QCOMPARE(w.memo->text(), std::string("abc"));
        QCOMPARE(w.memo->textCursor().selectedText(), QStringLiteral("b"));
    }

    void arrivedTextBeyondTheMemory()
    {
        Window w;
        FakeFetch* fetch = w.paste();
        led::SetAvailableMemoryForTesting(10);
        fetch->end(TransferOutcome::Text, QStringLiteral("too much"));
        QCOMPARE(NextBox(), OutOfMemoryBox());
        QCOMPARE(w.memo->text(), std::string("abc"));
    }

    void newContentCancelsThePaste()
    {
        Window w;
        w.paste();
        w.memo->setText("neu");
        QCOMPARE(w.cancels, 1);
        QTRY_VERIFY(!w.memo->pasting());
        QCOMPARE(w.memo->text(), std::string("neu"));
    }

    void aPasteHeldMeanwhileWaitsItsTurn()
    {
        // Ctrl+V during a paste comes after it and starts a paste of its own (here from the
        // program's own copy, taken at once).
        Window w;
        QGuiApplication::clipboard()->setText(QStringLiteral("Z"));
        FakeFetch* fetch = w.paste();
        QTest::keyClick(w.memo, Qt::Key_V, Qt::ControlModifier);
        Type(w.memo, QStringLiteral("t"));
        fetch->end(TransferOutcome::Text, QStringLiteral("P"));
        QTRY_VERIFY(!w.memo->pasting());
        QCOMPARE(w.memo->text(), std::string("aPZtc"));
    }
};

QTEST_MAIN(BackgroundPasteTest)
#include "background_paste_test.moc"
