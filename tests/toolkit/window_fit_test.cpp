// The window's fitting onto the free area of its screen, on the offscreen platform with the
// test's large screen (1920 x 1200 at 0, 0), whose windows have a frame of 2 pixels all round.
#include <QTest>
#include <QWidget>

#include "toolkit/window_fit.h"

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void fitsOntoTheScreen_data()
    {
        QTest::addColumn<QRect>("designed");  // the outer geometry
        QTest::addColumn<QSize>("minimum");   // the client area it must keep
        QTest::addColumn<QRect>("outer");     // as shown
        QTest::addColumn<QRect>("client");
        const QSize small(100, 100);
        QTest::newRow("at its designed place")
            << QRect(209, 194, 1441, 532) << small << QRect(209, 194, 1441, 532) << QRect(211, 196, 1437, 528);
        QTest::newRow("no smaller inside than it must be") << QRect(209, 194, 1441, 532) << QSize(1440, 531)
                                                           << QRect(209, 194, 1444, 535) << QRect(211, 196, 1440, 531);
        QTest::newRow("pushed in from the bottom right")
            << QRect(1000, 1000, 1441, 532) << small << QRect(479, 668, 1441, 532) << QRect(481, 670, 1437, 528);
        QTest::newRow("pushed in from the top left")
            << QRect(-50, -20, 400, 300) << small << QRect(0, 0, 400, 300) << QRect(2, 2, 396, 296);
        QTest::newRow("no larger than the screen")
            << QRect(100, 100, 3000, 2000) << small << QRect(0, 0, 1920, 1200) << QRect(2, 2, 1916, 1196);
    }

    void fitsOntoTheScreen()
    {
        QFETCH(QRect, designed);
        QFETCH(QSize, minimum);
        QFETCH(QRect, outer);
        QFETCH(QRect, client);
        QWidget window;
        new led::WindowFit(&window, designed, minimum);
        // Before a frame is known, the client area takes the designed geometry.
        QCOMPARE(window.geometry(), designed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.geometry(), client);
        QCOMPARE(window.frameGeometry(), outer);
    }
};

QTEST_MAIN(WindowFitTest)

#include "window_fit_test.moc"
