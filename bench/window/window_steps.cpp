/*
 * Sends simulated clicks and a keystroke to the main window, handing TimeUntilPainted each action
 * along with the widgets whose repaint it waits for. The clicks form a chain: Clean waits for
 * BitBtn2, which Generate clicks, and Generate waits for BitBtn4, which Transfer clicks.
 */
#include "window_steps.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

#include "support/keys.h"
#include "toolkit/memo.h"
#include "ui/Unit1.h"

namespace windowbench {

void Settle(QWidget& window)
{
    // Handles queued events first, so that the immediate repaint() shows their effect; the second
    // pass takes what painting queued.
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
}

void PlaceCursor(led::Memo* memo, bool atEnd)
{
    // textCursor() returns a copy, so the move reaches the memo only through setTextCursor().
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(atEnd ? QTextCursor::End : QTextCursor::Start);
    memo->setTextCursor(cursor);
}

double ClickClean(TForm1& f)
{
    return TimeUntilPainted([&f] { QTest::mouseClick(f.BitBtn1, Qt::LeftButton); }, {f.Memo2->viewport(), f.BitBtn2});
}

double ClickGenerate(TForm1& f)
{
    return TimeUntilPainted([&f] { QTest::mouseClick(f.BitBtn2, Qt::LeftButton); }, {f.BitBtn2, f.BitBtn4});
}

double ClickTransfer(TForm1& f)
{
    return TimeUntilPainted([&f] { QTest::mouseClick(f.BitBtn4, Qt::LeftButton); }, {LampGrid, f.BitBtn5});
}

double TypeIntoMemo1(TForm1& f)
{
    return TimeUntilPainted([&f] { ledtest::TypeCharacter(f.Memo1, QStringLiteral("ä"), Qt::Key_Adiaeresis); },
                            {f.Memo1->viewport()});
}

}  // namespace windowbench
