// The busy cursor during long work: clean, generate and a paste into Memo1 show
// Qt::WaitCursor while they work on a long text, nothing for a short one, and no override
// cursor is left afterwards.

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QTest>
#include <QScrollBar>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/busy_cursor.h"
#include "toolkit/memo.h"
#include "toolkit/text_view.h"
#include "ui/Unit1.h"
#include "window_test_support.h"

namespace {

enum class Click { Clean, Generate, Paste };

// What the cursor was at each moment the watched widget changed during the click.
class CursorWatch : public QObject {
public:
    explicit CursorWatch(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<int> shapes;  // -1: no override cursor

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) Record();
        return false;
    }

public:
    void Record()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.push_back(cursor ? int(cursor->shape()) : -1);
    }
};

// A text of words, so that both wrap modes lay it out quickly.
std::string Words(qsizetype characters)
{
    std::string text;
    text.reserve(characters);
    while (qsizetype(text.size()) < characters) text += "Lauf ";
    text.resize(characters);
    return text;
}

}  // namespace

Q_DECLARE_METATYPE(Click)

class BusyCursorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;

private slots:
    void init() { ShowFreshForm(form); }
    void cleanup()
    {
        form.reset();
        while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    }

    void duringClick_data()
    {
        QTest::addColumn<Click>("click");
        QTest::addColumn<qsizetype>("characters");
        QTest::addColumn<bool>("busy");
        const qsizetype at = led::BusyCursor::Threshold;
        QTest::newRow("clean, sample-sized text") << Click::Clean << qsizetype(200) << false;
        QTest::newRow("clean, just below the threshold") << Click::Clean << at - 1 << false;
        QTest::newRow("clean, at the threshold") << Click::Clean << at << true;
        QTest::newRow("clean, a megabyte") << Click::Clean << qsizetype(1 << 20) << true;
        QTest::newRow("generate, sample-sized text") << Click::Generate << qsizetype(200) << false;
        QTest::newRow("generate, just below the threshold") << Click::Generate << at - 1 << false;
        QTest::newRow("generate, a megabyte") << Click::Generate << qsizetype(1 << 20) << true;
        QTest::newRow("paste, sample-sized text") << Click::Paste << qsizetype(200) << false;
        QTest::newRow("paste, just below the threshold") << Click::Paste << at - 1 << false;
        QTest::newRow("paste, at the threshold") << Click::Paste << at << true;
    }

    // Ctrl+V into Memo1 from the clipboard (in-process on the offscreen platform); the memo
    // is watched while the pasted text arrives.
    void duringPaste(qsizetype characters, bool busy)
    {
        form->Memo1->clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(Words(characters)));
        CursorWatch watch(form->Memo1);
        connect(form->Memo1->document(), &QTextDocument::contentsChange, &watch, [&watch] { watch.Record(); });
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->document()->characterCount(), characters + 1);
        QVERIFY(!watch.shapes.empty());
        for (int shape : watch.shapes) QCOMPARE(shape, busy ? int(Qt::WaitCursor) : -1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void duringClick()
    {
        QFETCH(Click, click);
        QFETCH(qsizetype, characters);
        QFETCH(bool, busy);
        if (click == Click::Paste) return duringPaste(characters, busy);
        // The document counts one character more than the text: its final paragraph end.
        form->Memo1->setText(Words(characters - 1));
        QCOMPARE(form->Memo1->document()->characterCount(), characters);
        if (click == Click::Generate) {
            form->BitBtn1->click();
            // Memo2 holds the cleaned text itself, without a final paragraph end.
            QCOMPARE(qsizetype(form->Memo2->text().size()), characters - 1);
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // Clean is watched when it enables generate and when the text it wrote into Memo2
        // changes Memo2's scroll range; generate when it enables transfer.
        QPushButton* step = click == Click::Clean ? form->BitBtn1 : form->BitBtn2;
        CursorWatch watch(click == Click::Clean ? static_cast<QWidget*>(form->BitBtn2) : form->BitBtn4);
        if (click == Click::Clean)
            connect(form->Memo2->verticalScrollBar(), &QScrollBar::rangeChanged, &watch, [&watch] { watch.Record(); });
        step->click();

        QVERIFY(!watch.shapes.empty());
        for (int shape : watch.shapes) QCOMPARE(shape, busy ? int(Qt::WaitCursor) : -1);
        // A long text reached Memo2 while the cursor was busy, not only the button switch.
        if (click == Click::Clean && characters > 10000) QVERIFY(watch.shapes.size() > 1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(BusyCursorTest)
#include "busy_cursor_test.moc"
