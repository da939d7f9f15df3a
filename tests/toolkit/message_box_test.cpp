/*
 * Opens the toolkit's message box for real and looks at it from inside, since the call that shows
 * it returns only once the box is closed. Each test first starts a timer that waits for the box,
 * then makes the blocking call; the timer's callback copies what it sees into a plain struct and
 * presses the button, which lets the call return. The checks follow after that, on the copy. A
 * second timer closes a box that was not found in time.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>

#include "support/qtest_bytes.h"
#include "toolkit/message_box.h"

namespace {

// Filled while the box is open and checked after it is gone. The defaults for icon, button count
// and flags differ from what the test expects, so a value that was not filled in cannot pass.
struct SeenBox {
    bool found = false;
    QString title;
    QString text;
    qsizetype buttons = 0;
    QMessageBox::Icon icon = QMessageBox::Information;
    bool modal = false;
    bool topMostLowered = false;
};

// What the box is to the window it belongs to, seen while it is open.
struct SeenPlacement {
    bool found = false;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    QWindow* ownerHandle = nullptr;
    Qt::WindowType type = Qt::Widget;
    Qt::WindowFlags flags;
    QPoint centre;
};

// The three ways to name the owner: the window itself, a control inside it, or no owner at all
// while the window is active. All three have to lead to the same parent window.
enum class Owner { Window, ChildOfWindow, NoneWithWindowActive };

// Runs `look` from the box's own event loop once a message box is open, looking every 5 ms.
void WhenBoxOpens(QObject* context, std::function<void(QMessageBox*)> look)
{
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, look = std::move(look)] {
        // The cast gives null both when nothing modal is open and when the modal widget is
        // something else, and the timer then simply tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        timer->stop();
        // Deletion is put off because this function object belongs to the timer's connection;
        // deleting the timer here would destroy `look` before it is called.
        timer->deleteLater();
        look(box);
    });
    timer->start();
}

}  // namespace
// The declaration specialises a Qt template and so has to stand at global scope, which is why the
// unnamed namespace is closed and opened again around it.
Q_DECLARE_METATYPE(Owner)
namespace {

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleTextAndOneButton();
    void isDialogOfTheOwnersWindow_data();
    void isDialogOfTheOwnersWindow();
};

void MessageBoxTest::showsTitleTextAndOneButton()
{
    QWidget owner;
    owner.show();
    // A window that would cover the box. Its stay-on-top hint has to be off while the box is open
    // and back on afterwards.
    QWidget topMost(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    topMost.show();
    QVERIFY(QTest::qWaitForWindowExposed(&topMost));

    SeenBox seen;
    bool closedByTest = false;
    // Looks at the box from inside its own event loop once it is open, then presses its button.
    WhenBoxOpens(this, [&](QMessageBox* box) {
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.buttons = box->buttons().size();
        seen.icon = box->icon();
        seen.modal = box->isModal();
        seen.topMostLowered = !topMost.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        closedByTest = true;
        box->buttons().value(0)->click();
    });
    // Closes a box the check above could not find, so a failure cannot hang the test.
    QTimer::singleShot(5000, this, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    led::ShowMessageBox(&owner, QStringLiteral("Achtung"), QStringLiteral("Die Eingabeseite darf nicht leer sein!"));

    QVERIFY(seen.found);
    QVERIFY(closedByTest);
    QCOMPARE(seen.title, QStringLiteral("Achtung"));
    QCOMPARE(seen.text, QStringLiteral("Die Eingabeseite darf nicht leer sein!"));
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QVERIFY(seen.modal);
    QVERIFY(seen.topMostLowered);
    QVERIFY(topMost.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing the flags of a shown widget hides it, so being visible again is checked apart from
    // the flag.
    QVERIFY(topMost.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageBoxTest::isDialogOfTheOwnersWindow_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::newRow("owner is the window") << Owner::Window;
    QTest::newRow("owner is a control in the window") << Owner::ChildOfWindow;
    QTest::newRow("no owner, the window is active") << Owner::NoneWithWindowActive;
}

void MessageBoxTest::isDialogOfTheOwnersWindow()
{
    QFETCH(Owner, owner);
    QWidget window;
    window.setGeometry(100, 80, 500, 360);
    auto* control = new QWidget(&window);
    control->setGeometry(10, 10, 50, 20);
    window.show();
    window.activateWindow();
    // The row without an owner depends on this window being the active one when the box is opened.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    SeenPlacement seen;
    WhenBoxOpens(this, [&](QMessageBox* box) {
        seen.found = true;
        seen.parent = box->parentWidget();
        seen.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        seen.ownerHandle = window.windowHandle();
        seen.type = box->windowType();
        seen.flags = box->windowFlags();
        // Frame against frame, as the comparison below uses the window's frame too.
        seen.centre = box->frameGeometry().center();
        box->buttons().value(0)->click();
    });
    QTimer::singleShot(5000, this, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QWidget* given = owner == Owner::Window ? &window : owner == Owner::ChildOfWindow ? control : nullptr;
    led::ShowMessageBox(given, QStringLiteral("Achtung"), QStringLiteral("Die Eingabeseite darf nicht leer sein!"));

    QVERIFY(seen.found);
    QCOMPARE(seen.parent, &window);
    // Without this check two null handles would compare equal in the next line.
    QVERIFY(seen.ownerHandle != nullptr);
    QCOMPARE(seen.transientParent, seen.ownerHandle);
    QCOMPARE(seen.type, Qt::Dialog);
    QVERIFY(seen.flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(seen.flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!seen.flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!seen.flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centred over the window, to the pixel that halving the sizes allows.
    const QPoint offset = seen.centre - window.frameGeometry().center();
    // QRect::center() rounds to whole pixels: a frame from 100 to 599 has its middle at 349.5 and
    // reports 349, so two centred rectangles may differ by one.
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("box centre off by %1, %2").arg(offset.x()).arg(offset.y())));
}

}  // namespace

QTEST_MAIN(MessageBoxTest)

#include "message_box_test.moc"
