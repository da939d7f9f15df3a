// Drives the real main window as a user would: clicks, keys, and what the window shows.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "conversion/input_cleaning.h"
#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "support/keys.h"
#include "support/reference.h"
#include "support/window_model.h"
#include "toolkit/bit_button.h"
#include "toolkit/cp1252.h"
#include "toolkit/memo.h"
#include "toolkit/timer.h"
#include "toolkit/up_down.h"
#include "ui/Unit1.h"
#include "ui/qt_german.h"
#include "window_test_support.h"

namespace {

using ledtest::RoadStep;

// Pixel at the middle of a lamp in a picture of GroupBox2, with row and column both counted from
// 1. Lamps repeat every 13 pixels in both directions: row 1, column 1 gives (23, 31) and row 4,
// column 102 gives (1336, 70). If the layout of the lamps moves, these offsets must move with it,
// or LampPixel and CountLamps read the wrong places.
QPoint LampCentre(int row, int column)
{
    return {13 * column + 5 + 5, 13 * (row - 1) + 26 + 5};
}

}  // namespace

// Every test function, and every row of a data-driven one, gets its own window: init() builds and
// shows it, cleanup() destroys it. Most checks compare three things: which buttons are enabled
// (CheckRoad), the module-level results such as CleanText, RowPattern and LedColor, and the lamps
// as actually painted. Those module-level variables outlive a window, so the tests depend on
// init() to put them back. The usual order is BitBtn1 to clean, BitBtn2 to generate, BitBtn4 to
// transfer, BitBtn5 to start and BitBtn6 to reset.
class Unit1Test : public QObject {
    Q_OBJECT

private:
    // Owned here and replaced for each test, so a pointer to one of its controls must not be kept
    // from one test to the next.
    std::unique_ptr<TForm1> form;

    // Renders the group box into a fresh picture on each call. A picture taken earlier does not
    // follow later changes, so take a new one after every action that may change the lamps.
    QImage Lamps() const { return form->GroupBox2->grab().toImage(); }

    QRgb LampPixel(const QImage& image, int row, int column) const
    {
        // The alpha byte is forced to opaque, so the comparison with the colour constants depends
        // on red, green and blue alone.
        return image.pixel(LampCentre(row, column)) | 0xFF000000u;
    }

    // Samples one pixel per lamp over the 7 rows of 102 columns, so a fully uniform grid counts
    // 714. The colour must match exactly; a lamp in a neighbouring shade is not counted.
    int CountLamps(const QImage& image, QRgb color) const
    {
        int n = 0;
        for (int r = 1; r <= 7; ++r)
            for (int c = 1; c <= 102; ++c) n += LampPixel(image, r, c) == color;
        return n;
    }

    // The road buttons as the step leaves them, the controls that never change, and never
    // more than one of the three steps open.
    void CheckRoad(RoadStep step, const char* where)
    {
        // A failing check in here returns from this helper only: the test is marked as failed, but
        // the calling function runs on.
        const QByteArray at(where);
        const QString difference = ledtest::EnabledStateDifference(*form, step);
        QVERIFY2(difference.isEmpty(), at + ": " + difference.toUtf8());
        // These three are clean, generate and transfer. None of them open is a valid state too,
        // which is why the check is for at most one and not for exactly one.
        const int openSteps =
            int(form->BitBtn1->isEnabled()) + int(form->BitBtn2->isEnabled()) + int(form->BitBtn4->isEnabled());
        QVERIFY2(openSteps <= 1, at + ": more than one step open");
    }

    // The memo holds its text as Windows-1252 bytes, so a QString has to be converted before it
    // goes in.
    void SetMemo1(const QString& text) { form->Memo1->setText(led::ToWindows1252(text)); }

    // Drives the sweep deterministically: one call is one timer tick.
    void Tick(int n = 1)
    {
        // The handler is called directly, so a tick needs no elapsed time and no running event
        // loop, and the number of columns lit is exactly known.
        for (int i = 0; i < n; ++i) form->Timer1Timer();
    }

private slots:
    // Runs once, before the first window exists. The German strings are installed on the
    // application and so serve every window of the run; qtStringsInGerman() relies on this.
    void initTestCase() { led::InstallGermanQtStrings(*QCoreApplication::instance()); }

    void init() { ShowFreshForm(form); }

    void cleanup()
    {
        form.reset();
        // The module-level LampGrid must be null again once its window is gone; otherwise it would
        // still refer to a destroyed widget when the next test starts.
        QVERIFY(LampGrid == nullptr);
    }

    // Pins the state from which all the other tests set out: timer off at 10 ms, the sweep waiting
    // at column 1, red chosen, and all 7 x 102 = 714 lamps dark.
    void startUp()
    {
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->windowTitle(), QStringLiteral("35-DOT LED-Lauflicht-Matrix"));
        CheckRoad(RoadStep::StartUp, "start-up");
        QCOMPARE(form->Edit1->text(), QStringLiteral("498"));
        QCOMPARE(form->Edit2->text(), QStringLiteral("Rot"));
        QCOMPARE(form->UpDown1->position(), 1);
        QCOMPARE(form->ScrollBar1->value(), 10);
        QVERIFY(!form->Timer1->enabled());
        QCOMPARE(form->Timer1->interval(), 10);
        QCOMPARE(LedColor, led::clRed);
        QCOMPARE(int(TestColumn), 1);
        QCOMPARE(QApplication::focusWidget(), form->BitBtn1);
        QVERIFY(form->Memo2->text().empty());
        QCOMPARE(CountLamps(Lamps(), led::LampOffColor), 714);
        QCOMPARE(form->BitBtn3->text(), QString::fromUtf8("S&chließen"));
        QCOMPARE(form->BitBtn6->text(), QStringLiteral("&Wiederholen"));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        // The control's name doubles as the name of the data row. Captions are read as UTF-8
        // because some contain umlauts.
        const auto row = [](const char* control, const char* caption) {
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(caption);
        };
        row("GroupBox1", "35 DOT LED-Lauflicht Eingabe");
        row("GroupBox2", "Lauflicht");
        row("GroupBox3", "Eingabe-Parameter");
        row("Label1", "Unbereinigter Eingabetext");
        row("Label2", "Bereinigter Text:");
        row("BitBtn1", "Eingabetext bereinigen");
        row("BitBtn2", "35 dot Matrix generieren");
        row("BitBtn3", "S&chließen");
        row("BitBtn4", "Text eintragen");
        row("BitBtn5", "Lauflicht starten");
        row("BitBtn6", "&Wiederholen");
        row("Button1", "Test LED-Reihe");
        row("Button2", "Eingabetext löschen");
        // The trailing space is part of the caption and is compared as well.
        row("StaticText1", "derzeit maximal mögliche ");
        row("StaticText2", "Anzahl Eingabezeichen");
        row("StaticText3", "Aktueller Arbeitsstand:");
        row("StaticText4", "LED-Farbwahl");
        row("StaticText5", "Lauflicht-Taktzeit in Millisekunden");
        row("StaticText6", "10");
        row("StaticText7", "1000");
        row("StaticText8", "5.6.2019");
        row("Edit1", "498");
        row("Edit2", "Rot");
    }

    void captions()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QObject* widget = form->findChild<QObject*>(control);
        QVERIFY(widget);
        // A group box keeps its caption in the "title" property, while the labels, buttons and
        // edit fields keep theirs in "text". A property that does not exist reads as an empty
        // string and so fails the comparison.
        const char* property = qobject_cast<QGroupBox*>(widget) ? "title" : "text";
        QCOMPARE(widget->property(property).toString(), caption);
    }

    void sampleTextShape()
    {
        const std::string text = form->Memo1->text();
        QVERIFY(text.size() > 2);
        QCOMPARE(text.substr(text.size() - 2), std::string("\r\n"));
        // The closing CR LF is cut off before splitting; left in, its line feed would add a sixth,
        // empty entry to the five lines.
        const QStringList lines = led::FromWindows1252(text.substr(0, text.size() - 2)).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith(QLatin1Char('"')));
        QVERIFY(lines[3].endsWith(QStringLiteral("!\"")));
        for (int i = 0; i < 3; ++i) QVERIFY2(lines[i].endsWith(QLatin1Char(' ')), qPrintable(lines[i]));
        // The date may be written with the month as a word or as a number, with or without a
        // leading zero.
        QVERIFY(lines[4].contains(QStringLiteral("Mai 2019")) || lines[4].contains(QStringLiteral(".5.2019")) ||
                lines[4].contains(QStringLiteral(".05.2019")));
        QVERIFY(lines[4].endsWith(QStringLiteral("2019")));
        const QString all = lines.join(QLatin1Char('\n'));
        // These four characters are ones that cleaning removes, so the sample text gives the first
        // step of the road something to do. The umlaut and the digit asked for below are
        // characters that pass through it.
        for (const char* needle : {",", "-", ".", "!"}) QVERIFY2(all.contains(QLatin1String(needle)), needle);
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("[äöüÄÖÜß]"))));
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("[0-9]"))));
    }

    // Follows the road from the first click to the reset and compares each stage with the
    // conversion functions called directly, so the window may neither alter their results nor work
    // from another text.
    void wholeRoad()
    {
        const std::string raw = form->Memo1->text();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        CheckRoad(RoadStep::Clean, "clean");
        QCOMPARE(CleanText, led::CleanInputText(raw));
        QCOMPARE(form->Memo2->text(), CleanText);
        QCOMPARE(form->Memo1->text(), raw);

        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        CheckRoad(RoadStep::Generate, "generate");
        QCOMPARE(MatrixSource, CleanText);
        QCOMPARE(RowPattern, led::BuildRowPatterns(CleanText));

        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        CheckRoad(RoadStep::Transfer, "transfer");
        // Compares the painted lamps with colours worked out separately from RowPattern. The count
        // on the next line guards against both sides agreeing on an almost dark grid.
        QVERIFY(ledtest::SeenLamps(*form->GroupBox2) == ledtest::ReferenceLampColors(RowPattern, led::clRed));
        QVERIFY(CountLamps(Lamps(), led::clRed) > 100);

        QTest::mouseClick(form->BitBtn5, Qt::LeftButton);
        CheckRoad(RoadStep::Start, "start");

        // Copies, because the reset is expected to empty the memos and darken the lamps while
        // leaving the pattern, the cleaned text and the colour as they were.
        const led::RowPatterns patternBefore = RowPattern;
        const std::string cleanBefore = CleanText;
        QTest::mouseClick(form->BitBtn6, Qt::LeftButton);
        CheckRoad(RoadStep::Reset, "reset");
        QVERIFY(form->Memo1->text().empty());
        QVERIFY(form->Memo2->text().empty());
        QCOMPARE(CountLamps(Lamps(), led::LampOffColor), 714);
        QCOMPARE(RowPattern, patternBefore);
        QCOMPARE(CleanText, cleanBefore);
        QCOMPARE(LedColor, led::clRed);
    }

    // Resetting after the transfer but before the start gives a state of its own,
    // ResetBeforeStart. A click on BitBtn5 then leads to the same state as starting first and
    // resetting afterwards.
    void resetLeavesStartButtonAlone()
    {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn6, Qt::LeftButton);
        CheckRoad(RoadStep::ResetBeforeStart, "reset after transfer");
        QTest::mouseClick(form->BitBtn5, Qt::LeftButton);
        CheckRoad(RoadStep::Reset, "start after reset");
    }

    void emptyMemoShowsMessageBox()
    {
        // Marker texts: when Memo1 is empty the click must leave both Memo2 and CleanText
        // untouched, and a leftover "vorher" proves it.
        form->Memo2->setText("vorher");
        CleanText = "vorher";
        form->Memo1->clear();
        QString title, text;
        // The starting values of buttons, icon and isBox differ from the expected ones, so a box
        // that never opened cannot pass for a correct one.
        int buttons = -1;
        QMessageBox::Icon icon = QMessageBox::Warning;
        bool isBox = false;
        // The watch has to be set before the click: mouseClick returns only after the box has
        // closed, so nothing written after it could close the box. The captured locals stay alive
        // for that whole time.
        WhenModalOpens(form.get(), [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            isBox = box != nullptr;
            if (box) {
                title = box->windowTitle();
                text = box->text();
                buttons = int(box->buttons().size());
                icon = box->icon();
                QCOMPARE(box->buttons().value(0)->text(), QStringLiteral("OK"));
            }
            modal->close();
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QVERIFY(isBox);
        QCOMPARE(title, QStringLiteral("Achtung"));
        QCOMPARE(text, QStringLiteral("Die Eingabeseite darf nicht leer sein!"));
        QCOMPARE(buttons, 1);
        QCOMPARE(icon, QMessageBox::NoIcon);
        // The road moves on to the clean step even though nothing was cleaned.
        CheckRoad(RoadStep::Clean, "after message box");
        QCOMPARE(form->Memo2->text(), std::string("vorher"));
        QCOMPARE(CleanText, std::string("vorher"));
    }

    // Memo1 is not empty here, only its cleaned result is. So no message appears, and the marker
    // in Memo2 is overwritten with nothing, unlike in emptyMemoShowsMessageBox().
    void onlyRemovedCharactersEmptyMemo2WithoutMessage()
    {
        form->Memo2->setText("alt");
        SetMemo1(QStringLiteral("...,!-"));
        bool boxOpened = false;
        WhenModalOpens(form.get(), [&](QWidget* modal) {
            boxOpened = true;
            modal->close();
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // A box would be found by the 5 ms watch: let it look three times, queue drained.
        QVERIFY(ledtest::LetTimerIntervalsPass(5, 3) >= 0);
        QVERIFY(!boxOpened);
        QVERIFY(form->Memo2->text().empty());
        QVERIFY(CleanText.empty());
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    void clearAfterCleanThenTransferTurnsEveryLampOff()
    {
        // Light lamps first with a sweep, then clear, generate and transfer.
        form->Button1Click();
        Tick(30);
        // One tick lights one whole column, so 30 ticks give 30 x 7 = 210 red lamps.
        QCOMPARE(CountLamps(Lamps(), led::clRed), 30 * 7);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QVERIFY(form->Memo1->text().empty());
        QVERIFY(form->Memo2->text().empty());
        CheckRoad(RoadStep::Clean, "clear keeps the buttons");
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        // An empty cleaned text is valid input for the generate step and yields empty rows. The
        // transfer that follows must then also put out the lamps lit by the sweep.
        for (const std::string& row : RowPattern) QVERIFY(row.empty());
        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        QCOMPARE(CountLamps(Lamps(), led::LampOffColor), 714);
        // A full sweep takes 103 ticks and only 30 were given, so it has not ended by itself and
        // is stopped here.
        form->Timer1->setEnabled(false);
    }

    void umlautsAndEuroTypedIntoMemo1()
    {
        form->Memo1->clear();
        form->Memo1->setFocus();
        ledtest::TypeText(form->Memo1, QString::fromUtf8("Äpfel & Birnen für 5,99 €!\"x\" "));
        // The bytes are Windows-1252: C4 is Ä, FC is ü and 80 is the euro sign. A hex escape runs
        // on for as long as hex digits follow, so these literals work because p, r, an exclamation
        // mark or a quote comes next; before a letter from a to f or a digit the literal would
        // have to be split.
        QCOMPARE(form->Memo1->text(), std::string("\xC4pfel & Birnen f\xFCr 5,99 \x80!\"x\" "));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // Cleaning drops the ampersand, the comma and the exclamation mark but keeps spaces and
        // quotes. So two spaces remain between the words, 5,99 becomes 599, and the space at the
        // end survives.
        QCOMPARE(form->Memo2->text(), std::string("\xC4pfel  Birnen f\xFCr 599 \x80\"x\" "));
        QCOMPARE(led::FromWindows1252(form->Memo2->text()), QString::fromUtf8("Äpfel  Birnen für 599 €\"x\" "));
    }

    // The position starts at 1 and stays within 1 to 5. Nine ups therefore stop at 5, and two
    // downs lead to 3, blue. Position 5 has no colour of its own: it keeps the yellow set on
    // passing 4.
    void colourChoice_data()
    {
        QTest::addColumn<int>("ups");
        QTest::addColumn<int>("downs");  // clicks on the down arrow after the ups
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("1 red") << 0 << 0 << QStringLiteral("Rot") << led::clRed;
        QTest::newRow("2 green") << 1 << 0 << QString::fromUtf8("Grün") << led::clLime;
        QTest::newRow("3 blue") << 2 << 0 << QStringLiteral("Blau") << led::clBlue;
        QTest::newRow("4 yellow") << 3 << 0 << QStringLiteral("Gelb") << led::clYellow;
        QTest::newRow("5 keeps yellow") << 4 << 0 << QStringLiteral("Gelb") << led::clYellow;
        QTest::newRow("top end, no wrap") << 7 << 0 << QStringLiteral("Gelb") << led::clYellow;
        QTest::newRow("down from 5 is 4, yellow") << 4 << 1 << QStringLiteral("Gelb") << led::clYellow;
        QTest::newRow("down from 5 twice is blue") << 9 << 2 << QStringLiteral("Blau") << led::clBlue;
        QTest::newRow("down to 1 is red") << 2 << 2 << QStringLiteral("Rot") << led::clRed;
        QTest::newRow("bottom end, no wrap") << 0 << 3 << QStringLiteral("Rot") << led::clRed;
    }

    void colourChoice()
    {
        QFETCH(int, ups);
        QFETCH(int, downs);
        QFETCH(QString, name);
        QFETCH(QRgb, color);
        // The upper and lower halves of the spinner, each kept 2 pixels clear of the middle, so
        // that a click at the centre of either surely lands on the intended arrow.
        const QRect up(0, 0, form->UpDown1->width(), form->UpDown1->height() / 2 - 2);
        const QRect down(0, form->UpDown1->height() / 2 + 2, form->UpDown1->width(), form->UpDown1->height() / 2 - 2);
        for (int i = 0; i < ups; ++i) QTest::mouseClick(form->UpDown1, Qt::LeftButton, {}, up.center());
        for (int i = 0; i < downs; ++i) QTest::mouseClick(form->UpDown1, Qt::LeftButton, {}, down.center());
        QCOMPARE(form->Edit2->text(), name);
        QCOMPARE(LedColor, color);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        const QImage image = Lamps();
        QVERIFY(CountLamps(image, color) > 100);
        // Together the two counts must cover the whole grid, which rules out lamps of a third
        // colour.
        QCOMPARE(CountLamps(image, color) + CountLamps(image, led::LampOffColor), 714);
    }

    void sweepGoesOnBehindMessageBoxAndThroughReset()
    {
        // A real timer at 10 ms: the sweep lights columns while the message box waits.
        form->Memo1->clear();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(form->Timer1->enabled());
        int columnsWhileOpen = 0;
        WhenModalOpens(form.get(), [&](QWidget* modal) {
            // Two ticks of the sweep while the box is open.
            QSignalSpy ticks(form->Timer1, &led::Timer::timeout);
            // TestColumn is the column to be lit next, so one less is the number already lit. If
            // the two ticks do not come within 30 seconds the count stays 0 and the check after
            // the click fails.
            if (QTest::qWaitFor([&] { return ticks.count() >= 2; }, 30000)) columnsWhileOpen = int(TestColumn) - 1;
            modal->close();
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QVERIFY2(columnsWhileOpen > 0, "no tick while the message box was open");
        // Reset: every lamp off, the sweep goes on to the end and stops by itself.
        const int before = int(TestColumn);
        QTest::mouseClick(form->BitBtn6, Qt::LeftButton);
        QVERIFY(form->Timer1->enabled());
        QTRY_VERIFY_WITH_TIMEOUT(!form->Timer1->enabled(), 15000);
        QCOMPARE(int(TestColumn), 1);
        const QImage image = Lamps();
        if (before <= 102) QCOMPARE(LampPixel(image, 4, 102), led::clRed);
        QCOMPARE(LampPixel(image, 4, 1), led::LampOffColor);
    }

    // Ten ticks bring the sweep to column 11, and the second click leaves it there. After 92 more
    // it stands at 103 with every column lit; one further tick sets it back to 1 and stops the
    // timer without putting out the lamps.
    void secondTestClickDoesNotRestart()
    {
        form->Button1Click();
        Tick(10);
        form->Button1Click();
        QCOMPARE(int(TestColumn), 11);
        QVERIFY(form->Timer1->enabled());
        Tick(92);
        QCOMPARE(int(TestColumn), 103);
        Tick();
        QCOMPARE(int(TestColumn), 1);
        QVERIFY(!form->Timer1->enabled());
        QCOMPARE(CountLamps(Lamps(), led::clRed), 714);
    }

    void transferDisablesTestButton()
    {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->Timer1->enabled());
    }

    void scrollBarSetsInterval()
    {
        form->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(form->ScrollBar1->value(), 11);
        QCOMPARE(form->Timer1->interval(), 11);
        // A page step moves by 1, just as a single step does, hence 12.
        form->ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(form->ScrollBar1->value(), 12);
        form->ScrollBar1->setValue(1000);
        QCOMPARE(form->Timer1->interval(), 1000);
        // The scroll bar limits the value to its maximum of 1000, so the interval stays where it
        // was.
        form->ScrollBar1->setValue(5000);
        QCOMPARE(form->Timer1->interval(), 1000);
    }

    void enterWalksTheRoad()
    {
        // Focus on BitBtn1 at start: Enter cleans, then generates, then transfers.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        CheckRoad(RoadStep::Clean, "Enter 1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        CheckRoad(RoadStep::Generate, "Enter 2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        CheckRoad(RoadStep::Transfer, "Enter 3");
        QVERIFY(form->isVisible());
    }

    void enterOutsideButtonsClicksOpenStep_data()
    {
        QTest::addColumn<QString>("focus");
        // The modifiers travel through the table as int and are turned back into
        // Qt::KeyboardModifiers in the test.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("cleans");
        QTest::newRow("scroll bar") << "ScrollBar1" << int(Qt::NoModifier) << true;
        QTest::newRow("spinner") << "UpDown1" << int(Qt::NoModifier) << true;
        QTest::newRow("scroll bar, Shift") << "ScrollBar1" << int(Qt::ShiftModifier) << false;
        QTest::newRow("scroll bar, Ctrl") << "ScrollBar1" << int(Qt::ControlModifier) << false;
        QTest::newRow("memo takes Enter") << "Memo1" << int(Qt::NoModifier) << false;
    }

    void enterOutsideButtonsClicksOpenStep()
    {
        QFETCH(QString, focus);
        QFETCH(int, modifiers);
        QFETCH(bool, cleans);
        auto* target = form->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        // BitBtn1 is disabled once cleaning has run, so its state tells whether Enter reached it.
        QCOMPARE(!form->BitBtn1->isEnabled(), cleans);
        if (cleans) QVERIFY(!form->Memo2->text().empty());
    }

    void escapeDoesNothing()
    {
        QTest::keyClick(form->BitBtn1, Qt::Key_Escape);
        CheckRoad(RoadStep::StartUp, "Escape");
        QVERIFY(form->isVisible());
    }

    void accessKeys()
    {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // The focus is moved off the buttons, so that Alt+W has to work as a window-wide access
        // key.
        form->ScrollBar1->setFocus();
        QTest::keyClick(form->ScrollBar1, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(form->BitBtn1->isEnabled());
        CheckRoad(RoadStep::StartUp, "Alt+W");
        QVERIFY(form->Memo1->text().empty());
        // Alt+W with BitBtn6 disabled does nothing.
        form->Memo1->setText("abc");
        QTest::keyClick(form->ScrollBar1, Qt::Key_W, Qt::AltModifier);
        // An access key's click lands about 100 ms after the key: a reference timer marks
        // twice that, then the queue is drained.
        QVERIFY(ledtest::LetTimerIntervalsPass(100, 2) >= 0);
        QCOMPARE(form->Memo1->text(), std::string("abc"));
        // Alt+C closes the window, from inside the memo too.
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!form->isVisible());
    }

    void closeButtonClosesWindow()
    {
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        // Closing only hides the window; the object still belongs to form and may be queried.
        QVERIFY(!form->isVisible());
    }

    void tabOrder()
    {
        // All of these are enabled after a clean; Tab visits them in the designed order.
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        form->BitBtn2->setFocus();
        // Disabled controls are skipped; GroupBox3's controls come before BitBtn6 and Button2,
        // then the lamp grid, after the designed stops, and the chain wraps around to the first.
        const QStringList designed{"BitBtn2", "BitBtn3", "Memo1",   "UpDown1",  "ScrollBar1",
                                   "Button1", "BitBtn6", "Button2", "LampGrid", "BitBtn2"};
        QStringList seen{QApplication::focusWidget()->objectName()};
        // Nine Tab presses after the starting control give ten names, the last of which must be
        // the first again.
        for (int i = 1; i < designed.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, designed);
    }

    void designedLook()
    {
        // Outer geometry as designed; without a window manager the frame is the client area.
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(209, 194));
        // The smallest client area that holds Panel1 with its offset of 8: 8 + 1409 = 1417 across
        // and 8 + 481 = 489 down.
        QVERIFY(form->width() >= 1417 && form->height() >= 489);
        QCOMPARE(form->Panel1->geometry(), QRect(8, 8, 1409, 481));
        // The fonts the form names, resolved to their installed metric twins on purpose.
        const QFontInfo window(form->font());
        QCOMPARE(window.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(window.pixelSize(), 11);
        for (QWidget* w : std::initializer_list<QWidget*>{form->Memo1, form->Memo2, form->Edit2}) {
            const QFontInfo info(w->font());
            QCOMPARE(info.family(), QStringLiteral("Liberation Mono"));
            QCOMPARE(info.pixelSize(), 16);
            QVERIFY(info.bold());
        }
        QCOMPARE(form->StaticText8->palette().color(QPalette::WindowText).rgb(), led::clRed);
        // Memo2 is disabled but keeps its navy text on white.
        QCOMPARE(form->Memo2->palette().color(QPalette::Disabled, QPalette::Text).rgb(), led::clNavy);
        QCOMPARE(form->Memo2->palette().color(QPalette::Disabled, QPalette::Base).rgb(), led::clWhite);
        // The lamp panel's background between the lamps is sky blue.
        const QImage image = Lamps();
        // (The one-pixel gaps themselves are checked pixel by pixel by the panel's tests; an
        // antialiased edge may tint the gap pixel at a circle's equator by a level or two.)
        QCOMPARE(image.pixel(13 * 1 + 5 + 12, 13 * 0 + 26 + 1) | 0xFF000000u, led::clSkyBlue);
        QCOMPARE(image.pixel(13 * 1 + 5 + 1, 13 * 0 + 26 + 12) | 0xFF000000u, led::clSkyBlue);
        QCOMPARE(image.pixel(700, 130) | 0xFF000000u, led::clSkyBlue);
    }

    void qtStringsInGerman()
    {
        // The caller owns the menu, so it is held in a unique_ptr.
        std::unique_ptr<QMenu> menu(form->Memo1->createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions()) texts << action->text();
        // A substring search, since an action's text may also carry an access key mark and a
        // shortcut. All texts are joined so that a failure prints the whole menu.
        QVERIFY2(texts.join(QLatin1Char('|')).contains(QString::fromUtf8("Rückgängig")), qPrintable(texts.join('|')));
        QVERIFY2(texts.join(QLatin1Char('|')).contains(QString::fromUtf8("Alles auswählen")),
                 qPrintable(texts.join('|')));
    }

    void captionsFit()
    {
        const QList<QWidget*> captioned = form->findChildren<QWidget*>();
        for (QWidget* w : captioned) {
            if (auto* label = qobject_cast<QLabel*>(w)) {
                const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(textWidth <= label->width(), qPrintable(label->objectName()));
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                // Caption, and for a kind's glyph 18 pixels plus 4 of spacing, inside the bevel.
                const bool hasGlyph = qobject_cast<led::BitBtn*>(w) != nullptr;
                // The ampersand only marks the access key and is not drawn, so it is left out of
                // the measured width. On a button 100 pixels wide a plain caption may take 92
                // pixels, and one beside a glyph 70.
                const int needed =
                    button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) +
                    (hasGlyph ? 22 : 0);
                QVERIFY2(needed <= button->width() - 8, qPrintable(button->objectName()));
            }
        }
    }
};

QTEST_MAIN(Unit1Test)
#include "unit1_test.moc"
