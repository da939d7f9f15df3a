#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/event_wait.h"
#include "support/qtest_bytes.h"
#include "toolkit/up_down.h"

namespace {

using Button = led::UpDown::Button;

class UpDownTest : public QObject {
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void setPositionClampsSilently_data();
    void setPositionClampsSilently();
    void setRangeClampsPosition();
    void holdingAnArrowRepeats_data();
    void holdingAnArrowRepeats();
    void isAFixedSizeTabStop();
    void screenReaderSeesASpinButton_data();
    void screenReaderSeesASpinButton();
};

// Each row runs once by mouse and once by arrow key, with the same expected result. The reports
// are shorter than the presses where a press moves nothing: from 3 in the range 1 to 5, UUUU goes
// to 4 and 5, and the last two presses add no U.
void UpDownTest::clicks_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("increment");
    QTest::addColumn<QString>("presses");  // U for up, D for down
    QTest::addColumn<bool>("byKey");       // arrow keys instead of mouse clicks
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reports");  // the buttons reported, in order
    for (bool byKey : {false, true}) {
        const QByteArray how = byKey ? " (keys)" : " (mouse)";
        QTest::newRow("up from the minimum" + how) << 1 << 5 << 1 << 1 << "U" << byKey << 2 << "U";
        QTest::newRow("down at the minimum" + how) << 1 << 5 << 1 << 1 << "D" << byKey << 1 << "";
        QTest::newRow("up at the maximum" + how) << 1 << 5 << 5 << 1 << "U" << byKey << 5 << "";
        QTest::newRow("down from the maximum" + how) << 1 << 5 << 5 << 1 << "D" << byKey << 4 << "D";
        QTest::newRow("up past the end, no wrap" + how) << 1 << 5 << 3 << 1 << "UUUU" << byKey << 5 << "UU";
        QTest::newRow("down past the end, no wrap" + how) << 1 << 5 << 3 << 1 << "DDDD" << byKey << 1 << "DD";
        QTest::newRow("there and back" + how) << 1 << 5 << 1 << 1 << "UUDU" << byKey << 3 << "UUDU";
        // 4 plus 2 would be 6, so the first press stops at 5 and still counts as a step; the
        // second moves nothing and is not reported.
        QTest::newRow("increment clamps at the end" + how) << 1 << 5 << 4 << 2 << "UU" << byKey << 5 << "U";
    }
}

void UpDownTest::clicks()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(int, increment);
    QFETCH(QString, presses);
    QFETCH(bool, byKey);
    QFETCH(int, position);
    QFETCH(QString, reports);

    led::UpDown updown;
    // No layout sizes the widget here, so the size is set by hand: of 25 pixels, y 6 lies in the
    // upper half and y 19 in the lower, which is where the mouse clicks below aim.
    updown.resize(17, 25);
    // The range comes before the position, because setPosition clamps to the range in force at the
    // call.
    updown.setRange(minimum, maximum);
    updown.setPosition(start);
    updown.setIncrement(increment);
    QString reported;
    // Letters are appended in signal order, so the final comparison checks direction and order as
    // well as the number of reports.
    connect(&updown, &led::UpDown::clicked, this,
            [&reported](Button button) { reported += button == Button::Up ? 'U' : 'D'; });
    for (QChar press : presses) {
        const bool up = press == 'U';
        if (byKey)
            QTest::keyClick(&updown, up ? Qt::Key_Up : Qt::Key_Down);
        else
            QTest::mouseClick(&updown, Qt::LeftButton, {}, QPoint(8, up ? 6 : 19));
    }
    QCOMPARE(updown.position(), position);
    QCOMPARE(reported, reports);
}

void UpDownTest::setPositionClampsSilently_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("position");
    QTest::newRow("inside") << 3 << 3;
    QTest::newRow("below") << 0 << 1;
    QTest::newRow("above") << 9 << 5;
}

void UpDownTest::setPositionClampsSilently()
{
    QFETCH(int, wanted);
    QFETCH(int, position);
    led::UpDown updown;
    updown.setRange(1, 5);
    // The spy is attached before setPosition, so a signal sent for the change, clamped or not,
    // would be counted.
    QSignalSpy spy(&updown, &led::UpDown::clicked);
    updown.setPosition(wanted);
    QCOMPARE(updown.position(), position);
    QCOMPARE(spy.count(), 0);
}

void UpDownTest::setRangeClampsPosition()
{
    led::UpDown updown;
    updown.setRange(1, 5);
    updown.setPosition(5);
    // Narrowing the range pulls the position from 5 down to the new maximum.
    updown.setRange(1, 3);
    QCOMPARE(updown.position(), 3);
    // A maximum below the minimum collapses the range onto the minimum: 4 and 2 give 4 to 4, and
    // the position rises from 3 to 4 with it.
    updown.setRange(4, 2);
    QCOMPARE(updown.minimum(), 4);
    QCOMPARE(updown.maximum(), 4);
    QCOMPARE(updown.position(), 4);
}

void UpDownTest::holdingAnArrowRepeats_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("leaveArrow");  // the mouse moves off the arrow while held
    QTest::newRow("up held") << true << false;
    QTest::newRow("down held") << false << false;
    QTest::newRow("up held, mouse moved off") << true << true;
}

// Held on an arrow, the spinner steps once at the press and then again and again, each step
// reported, until the button is released; with the mouse moved off the arrow it stops
// stepping until the mouse comes back.
void UpDownTest::holdingAnArrowRepeats()
{
    QFETCH(bool, up);
    QFETCH(bool, leaveArrow);
    led::UpDown updown;
    updown.resize(17, 25);
    updown.setRange(0, 1000);
    updown.setPosition(500);
    updown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&updown));
    QSignalSpy spy(&updown, &led::UpDown::clicked);
    const QPoint arrow(8, up ? 6 : 19);
    QTest::mousePress(&updown, Qt::LeftButton, {}, arrow);
    QCOMPARE(spy.count(), 1);
    if (leaveArrow) {
        QTest::mouseMove(&updown, QPoint(8, up ? 19 : 6));
        // Time is the subject: held on the arrow, the spinner would have stepped after the
        // 400 ms repeat delay and then every 80 ms; a reference timer marks 720 ms.
        QVERIFY(ledtest::LetTimerIntervalsPass(80, 9) >= 700);
        QCOMPARE(spy.count(), 1);
        QTest::mouseMove(&updown, arrow);
    }
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 4, 5000);
    QTest::mouseRelease(&updown, Qt::LeftButton, {}, arrow);
    const int steps = spy.count();
    QCOMPARE(updown.position(), 500 + (up ? steps : -steps));
    for (const QList<QVariant>& report : spy) QCOMPARE(report.at(0).value<Button>(), up ? Button::Up : Button::Down);
    // Released: no step in the span of several repeat intervals (80 ms each).
    QVERIFY(ledtest::LetTimerIntervalsPass(80, 4) >= 0);
    QCOMPARE(spy.count(), steps);
}

// In a form the spinner is reached with Tab and by a click, and keeps its 17 x 25 pixels in
// a layout that has far more room.
void UpDownTest::isAFixedSizeTabStop()
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* before = new QLineEdit;
    auto* updown = new led::UpDown;
    auto* after = new QLineEdit;
    // Adding the widgets to the layout makes them children of the form, which deletes them when it
    // goes out of scope.
    layout->addWidget(before);
    layout->addWidget(updown);
    layout->addWidget(after);
    form.resize(300, 300);
    form.show();
    form.activateWindow();
    // Without an active window QApplication::focusWidget() is null, so the focus checks have to
    // wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(updown->size(), QSize(17, 25));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), updown);
    QTest::keyClick(updown, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    // The focus is on the field after the spinner at this point, so only the click can bring it
    // back.
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(8, 6));
    QCOMPARE(QApplication::focusWidget(), updown);
}

// A spin button with the value interface over the position and its text the value text that
// the click's receivers set. (Its announcements reach only a real accessibility bus, where
// scripts/atspi_tests.sh counts them: Qt's offscreen platform sends no accessibility events.)
void UpDownTest::screenReaderSeesASpinButton_data()
{
    QTest::addColumn<QString>("presses");  // U for up, D for down, by key
    QTest::addColumn<int>("position");
    QTest::newRow("one up") << "U" << 2;
    QTest::newRow("down at the minimum") << "D" << 1;
    QTest::newRow("up, up, down") << "UUD" << 2;
    QTest::newRow("past the maximum") << "UUUUUU" << 5;
}

void UpDownTest::screenReaderSeesASpinButton()
{
    QFETCH(QString, presses);
    QFETCH(int, position);
    led::UpDown updown;
    updown.setRange(1, 5);
    updown.setPosition(1);
    updown.setValueText(QStringLiteral("Rot"));
    // The name for a position is at index position - 1, so 1 is "Rot" and 5 is the plain text "5".
    const QStringList names{QStringLiteral("Rot"), QStringLiteral("Gr\u00fcn"), QStringLiteral("Blau"),
                            QStringLiteral("Gelb"), QStringLiteral("5")};
    // The handler looks the name up by position, which works only if the position has already
    // moved when clicked is sent.
    connect(&updown, &led::UpDown::clicked, &updown, [&] { updown.setValueText(names[updown.position() - 1]); });
    // Qt keeps the interface in its own cache, so the test does not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&updown);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* value = a->valueInterface();
    QAccessibleTextInterface* text = a->textInterface();
    QVERIFY(value && text);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 5);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Rot"));

    for (const QChar p : presses) QTest::keyClick(&updown, p == QLatin1Char('U') ? Qt::Key_Up : Qt::Key_Down);
    // Six presses up from 1 stop at 5, so the last row expects the text at index 4.
    QCOMPARE(value->currentValue().toInt(), position);
    QCOMPARE(a->text(QAccessible::Value), names[position - 1]);
    QCOMPARE(text->text(0, text->characterCount()), names[position - 1]);
    // Setting the value from a screen reader clicks the arrows.
    value->setCurrentValue(4);
    // No row ends at 4, so this call has to move the position. The text follows only through the
    // clicked handler, so "Gelb" shows that the change was reported like a user's step.
    QCOMPARE(updown.position(), 4);
    QCOMPARE(a->text(QAccessible::Value), QStringLiteral("Gelb"));
}

}  // namespace

QTEST_MAIN(UpDownTest)

#include "up_down_test.moc"
