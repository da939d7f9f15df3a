// The main window on screens of several sizes (the offscreen platform's screens side by
// side, see tests/support/small_screens.json): where the screen holds the designed frame it
// stays as designed; elsewhere it lies on the screen and its content scrolls, every control
// that takes the focus coming into view.

#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>

#include "ui/Unit1.h"

namespace {

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

QRect GlobalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

    QScrollArea* ScrollBox() const { return form->findChild<QScrollArea*>(QStringLiteral("ScrollBox1")); }

    void ShowOn(const QString& screenName)
    {
        QScreen* screen = ScreenNamed(screenName);
        QVERIFY2(screen, qPrintable(screenName));
        form = std::make_unique<TForm1>();
        // Opened on that screen: at the designed place counted from the screen's corner.
        form->move(screen->geometry().topLeft() + QPoint(209, 194));
        form->setScreen(screen);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private slots:
    void cleanup() { form.reset(); }

    void placeAndScrolling_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QRect>("frame");  // outer geometry; the platform draws no frame
        QTest::addColumn<bool>("scrollsAcross");
        QTest::addColumn<bool>("scrollsDown");
        QTest::newRow("1024 x 768") << "1024x768" << QRect(0, 194, 1024, 532) << true << false;
        QTest::newRow("1366 x 768") << "1366x768" << QRect(1024, 194, 1366, 532) << true << false;
        QTest::newRow("1280 x 1024") << "1280x1024" << QRect(2390, 194, 1280, 532) << true << false;
        // A screen that holds the window but not its designed place: at the screen's edge.
        QTest::newRow("1920 x 1200 right of the others")
            << "1920x1200" << QRect(3670, 194, 1441, 532) << false << false;
        QTest::newRow("800 x 480") << "800x480" << QRect(5590, 0, 800, 480) << true << true;
    }

    void placeAndScrolling()
    {
        QFETCH(QString, screen);
        QFETCH(QRect, frame);
        QFETCH(bool, scrollsAcross);
        QFETCH(bool, scrollsDown);
        ShowOn(screen);
        QCOMPARE(form->frameGeometry(), frame);
        QVERIFY(ScreenNamed(screen)->availableGeometry().contains(form->frameGeometry()));
        QCOMPARE(ScrollBox()->geometry(), form->rect());
        QCOMPARE(ScrollBox()->horizontalScrollBar()->isVisible(), scrollsAcross);
        QCOMPARE(ScrollBox()->verticalScrollBar()->isVisible(), scrollsDown);
        // Panel1 keeps its designed place and size in the content, scrolled or not.
        QCOMPARE(form->Panel1->geometry(), QRect(8, 8, 1409, 481));
        QCOMPARE(ScrollBox()->frameShape(), QFrame::NoFrame);
    }

    // Tab visits every control that takes the focus at each stage of the road; each comes
    // into view in full, inside the client area and on the screen.
    void tabWalkInView_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("step");
        for (const char* screen : {"1024x768", "1366x768", "800x480"})
            for (int step = 0; step <= 3; ++step)
                QTest::addRow("%s, step %d", screen, step) << QString::fromLatin1(screen) << step;
    }

    void tabWalkInView()
    {
        QFETCH(QString, screen);
        QFETCH(int, step);
        ShowOn(screen);
        for (QPushButton* button : {form->BitBtn1, form->BitBtn2, form->BitBtn4})
            if (step-- > 0) QTest::mouseClick(button, Qt::LeftButton);
        const QRect view = GlobalRect(ScrollBox()->viewport());
        const QRect area = ScreenNamed(screen)->availableGeometry();
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first);
        int stops = 0;
        do {
            QWidget* focus = QApplication::focusWidget();
            // In full; a control wider or higher than the view (Memo1 on 800 x 480) as much of
            // it as the view holds, less the margin kept round it.
            const QRect shown = GlobalRect(focus);
            const QRect seen = shown & view & area;
            const bool inView = seen.width() >= std::min(shown.width(), view.width() - 16) &&
                                seen.height() >= std::min(shown.height(), view.height() - 16);
            QVERIFY2(inView, qPrintable(QStringLiteral("%1 not in view").arg(focus->objectName())));
            QTest::keyClick(focus, Qt::Key_Tab);
        } while (QApplication::focusWidget() != first && ++stops < 20);
        QVERIFY(stops >= 6 && stops < 20);
    }

    // A control given the focus by the program, not by Tab, comes into view too.
    void focusFromTheProgramInView()
    {
        ShowOn(QStringLiteral("1024x768"));
        const QRect view = GlobalRect(ScrollBox()->viewport());
        for (QWidget* w : std::initializer_list<QWidget*>{form->BitBtn3, form->Memo1, form->Button2, form->BitBtn3}) {
            w->setFocus(Qt::OtherFocusReason);
            QVERIFY2(view.contains(GlobalRect(w)), qPrintable(w->objectName()));
        }
    }

    // The scroll box is a pane to a screen reader (a panel over AT-SPI), and neither it nor
    // what it holds is a window.
    void scrollBoxIsNoWindow()
    {
        ShowOn(QStringLiteral("1024x768"));
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(ScrollBox());
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::Pane);
        for (QWidget* w : {static_cast<QWidget*>(ScrollBox()), ScrollBox()->viewport(), ScrollBox()->widget()}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            if (accessible == nullptr) continue;
            QVERIFY2(accessible->role() != QAccessible::Window, qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
