/*
 * Tests which button Enter clicks in a form watched by led::DefaultButtonHandler, which button
 * carries the default mark, and that the handler goes away with its form. Each test builds its own
 * form with real widgets, attaches a handler and then changes the buttons' enabled state or sends
 * a key. The Enter tests need a shown, active window, since the outcome depends on the focused
 * control; signal spies on the three buttons then count the clicks.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>

#include "support/qtest_bytes.h"
#include "toolkit/bit_button.h"
#include "toolkit/default_button.h"
#include "toolkit/memo.h"
#include "toolkit/up_down.h"

namespace {

class DefaultButtonTest : public QObject {
    Q_OBJECT
private slots:
    void enterKey_data();
    void enterKey();
    void destroyedFormLeavesNoFilter();
    void markFollowsEnabled_data();
    void markFollowsEnabled();
};

// The first enabled default button is the default push button, the others not, and the
// mark moves as they are enabled and disabled.
void DefaultButtonTest::markFollowsEnabled_data()
{
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("marked");
    QTest::newRow("all three") << QStringList{"ok1", "ok2", "ok3"} << "ok1";
    QTest::newRow("second and third") << QStringList{"ok2", "ok3"} << "ok2";
    QTest::newRow("third") << QStringList{"ok3"} << "ok3";
    QTest::newRow("first and third") << QStringList{"ok1", "ok3"} << "ok1";
    // No button has an empty object name, so an empty name here means that none of the three may
    // be marked.
    QTest::newRow("none") << QStringList{} << "";
}

void DefaultButtonTest::markFollowsEnabled()
{
    QFETCH(QStringList, enabled);
    QFETCH(QString, marked);
    QWidget form;
    QList<QAbstractButton*> defaults;
    for (const char* name : {"ok1", "ok2", "ok3"}) {
        auto* button = new led::BitBtn(&form);
        button->setObjectName(QString::fromLatin1(name));
        defaults << button;
    }
    auto* plain = new QPushButton(&form);
    // Declared after the form so that it is destroyed first. A form takes its handler along when
    // it is destroyed, which must not happen to an object on the stack.
    const led::DefaultButtonHandler handler(&form, defaults);
    // All three are still enabled here, so the first must be marked by the constructor already,
    // before any button changes. The cast is needed because isDefault belongs to QPushButton, not
    // to QAbstractButton.
    QCOMPARE(static_cast<QPushButton*>(defaults[0])->isDefault(), true);
    // The buttons change one after the other, so the mark can move more than once. In the row
    // "third" it goes from ok1 to ok2 when ok1 is disabled, then to ok3 when ok2 is.
    for (QAbstractButton* button : defaults) button->setEnabled(enabled.contains(button->objectName()));
    for (QAbstractButton* button : defaults)
        QCOMPARE(static_cast<QPushButton*>(button)->isDefault(), button->objectName() == marked);
    // A button outside the handler's list gets no mark, even when no default button is enabled.
    QVERIFY(!plain->isDefault());
}

void DefaultButtonTest::enterKey_data()
{
    QTest::addColumn<QString>("focus");  // object name of the focused control
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("enabled");  // the default buttons that are enabled
    QTest::addColumn<QString>("clicked");      // the one button clicked, or none
    const QStringList both{"ok1", "ok2"};
    const QStringList second{"ok2"};
    const int none = Qt::NoModifier;
    QTest::newRow("line edit: first enabled default") << "edit" << int(Qt::Key_Return) << none << both << "ok1";
    QTest::newRow("line edit: only the second enabled") << "edit" << int(Qt::Key_Return) << none << second << "ok2";
    // The keypad's Enter arrives with KeypadModifier set, which must not count as a held modifier
    // key. The row that adds Alt to it shows that a real one still blocks the click.
    QTest::newRow("line edit: keypad Enter")
        << "edit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << second << "ok2";
    QTest::newRow("line edit: Shift") << "edit" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << both << "";
    QTest::newRow("line edit: Ctrl") << "edit" << int(Qt::Key_Return) << int(Qt::ControlModifier) << both << "";
    QTest::newRow("line edit: Alt") << "edit" << int(Qt::Key_Return) << int(Qt::AltModifier) << both << "";
    QTest::newRow("line edit: Meta") << "edit" << int(Qt::Key_Return) << int(Qt::MetaModifier) << both << "";
    QTest::newRow("line edit: keypad Enter with Alt")
        << "edit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier | Qt::AltModifier) << both << "";
    QTest::newRow("spinner: Alt") << "updown" << int(Qt::Key_Return) << int(Qt::AltModifier) << both << "";
    QTest::newRow("scroll bar: Meta") << "scroll" << int(Qt::Key_Return) << int(Qt::MetaModifier) << both << "";
    QTest::newRow("line edit: Escape") << "edit" << int(Qt::Key_Escape) << none << both << "";
    QTest::newRow("line edit: no default enabled") << "edit" << int(Qt::Key_Return) << none << QStringList() << "";
    QTest::newRow("spinner") << "updown" << int(Qt::Key_Return) << none << second << "ok2";
    QTest::newRow("scroll bar") << "scroll" << int(Qt::Key_Return) << none << second << "ok2";
    // The focused button wins over the defaults: ok1 is enabled and first in the list, yet plain
    // is clicked.
    QTest::newRow("plain button clicks itself") << "plain" << int(Qt::Key_Return) << none << both << "plain";
    QTest::newRow("plain button, keypad Enter")
        << "plain" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << both << "plain";
    QTest::newRow("plain button: Shift") << "plain" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << both << "";
    QTest::newRow("plain button: Ctrl") << "plain" << int(Qt::Key_Return) << int(Qt::ControlModifier) << both << "";
    QTest::newRow("plain button: Alt") << "plain" << int(Qt::Key_Return) << int(Qt::AltModifier) << both << "";
    QTest::newRow("plain button: Meta") << "plain" << int(Qt::Key_Return) << int(Qt::MetaModifier) << both << "";
    QTest::newRow("default button: Alt") << "ok2" << int(Qt::Key_Return) << int(Qt::AltModifier) << both << "";
    QTest::newRow("plain button: Escape") << "plain" << int(Qt::Key_Escape) << none << both << "";
    // ok1 comes first and is enabled, but the focus is on ok2. The count must be exactly one, so
    // the key may not be handled by both the button and the handler.
    QTest::newRow("default button clicks itself once") << "ok2" << int(Qt::Key_Return) << none << both << "ok2";
    QTest::newRow("memo takes Enter") << "memo" << int(Qt::Key_Return) << none << both << "";
    // For this row only the absence of clicks is checked; the memo's text is compared only when no
    // modifier is held.
    QTest::newRow("memo: Ctrl") << "memo" << int(Qt::Key_Return) << int(Qt::ControlModifier) << both << "";
}

void DefaultButtonTest::enterKey()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, enabled);
    QFETCH(QString, clicked);

    auto form = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(form.get());
    auto* edit = new QLineEdit;
    auto* updown = new led::UpDown;
    auto* scroll = new QScrollBar(Qt::Horizontal);
    auto* plain = new QPushButton(QStringLiteral("Test"));
    auto* ok1 = new led::BitBtn;
    auto* ok2 = new led::BitBtn;
    auto* memo = new led::Memo;
    // One table serves for naming, layout and finding the focus target. It is sorted by name, so
    // the widgets stand in the layout in that order, not in the order written here.
    const std::map<QString, QWidget*> widgets{{"edit", edit}, {"updown", updown}, {"scroll", scroll}, {"plain", plain},
                                              {"ok1", ok1},   {"ok2", ok2},       {"memo", memo}};
    for (const auto& [name, widget] : widgets) {
        widget->setObjectName(name);
        // The layout is installed on the form, so adding a widget makes it the form's child. This
        // is what frees the widgets created with new above.
        layout->addWidget(widget);
    }
    ok1->setKind(led::BitBtnKind::OK);
    ok2->setKind(led::BitBtnKind::OK);
    ok1->setEnabled(enabled.contains("ok1"));
    ok2->setEnabled(enabled.contains("ok2"));
    // The first list holds the default buttons in order of preference, the second the controls
    // that keep Enter for themselves. No pointer is kept, as the form's destruction ends the
    // handler too.
    new led::DefaultButtonHandler(form.get(), {ok1, ok2}, {memo});

    // A QSignalSpy cannot be copied, hence the pointers. The map is declared after the form, so
    // the spies go before the buttons they watch.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton* button : {plain, static_cast<QPushButton*>(ok1), static_cast<QPushButton*>(ok2)})
        spies[button->objectName()] = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);

    form->show();
    form->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test waits here before
    // setting it.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget* target = widgets.at(focus);
    target->setFocus();
    // Guards the rows' meaning: a disabled target would refuse the focus, which is why the rows
    // that focus ok2 keep it enabled.
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Checks all three buttons, not just the expected one, so a second click or a click on the
    // wrong button fails as well. An empty name matches none of them and demands zero clicks
    // throughout.
    for (const auto& [name, spy] : spies)
        QVERIFY2(spy->count() == (name == clicked ? 1 : 0),
                 qPrintable(QString("%1 clicked %2 times").arg(name).arg(spy->count())));
    // Shows that Enter reached the memo rather than being swallowed: one Return in an empty memo
    // reads back as one CR LF.
    if (focus == "memo" && modifiers == Qt::NoModifier) QCOMPARE(memo->text(), std::string("\r\n"));
}

void DefaultButtonTest::destroyedFormLeavesNoFilter()
{
    auto form = std::make_unique<QWidget>();
    auto* edit = new QLineEdit(form.get());
    auto* ok = new led::BitBtn(form.get());
    // QPointer turns null by itself when its object is destroyed, so the check after the reset
    // does not touch freed memory.
    QPointer<led::DefaultButtonHandler> handler = new led::DefaultButtonHandler(form.get(), {ok});
    form.reset();
    QVERIFY(handler.isNull());
    Q_UNUSED(edit);
    // Key events elsewhere still arrive normally.
    QLineEdit other;
    QTest::keyClicks(&other, "ab");
    // Return adds no character to a line edit, so the text must still be the two letters typed
    // before it.
    QTest::keyClick(&other, Qt::Key_Return);
    QCOMPARE(other.text(), QStringLiteral("ab"));
}

}  // namespace

QTEST_MAIN(DefaultButtonTest)

#include "default_button_test.moc"
