#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "test_suites.h"
#include "toolkit/message_box.h"

namespace {

struct SeenBox {
    bool found = false;
    QString title;
    QString text;
    qsizetype buttons = 0;
    QMessageBox::Icon icon = QMessageBox::Information;
    bool modal = false;
    bool topMostLowered = false;
};

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleTextAndOneButton();
};

void MessageBoxTest::showsTitleTextAndOneButton()
{
    QWidget owner;
    owner.show();
    QWidget topMost(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    topMost.show();
    QVERIFY(QTest::qWaitForWindowExposed(&topMost));

    SeenBox seen;
    bool closedByTest = false;
    // Looks at the open box from inside its own event loop, then presses its button.
    QTimer::singleShot(50, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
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
    QVERIFY(topMost.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

int RunMessageBoxTests(int argc, char** argv)
{
    MessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "message_box_test.moc"
