#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include "support/qtest_bytes.h"
#include "toolkit/window_position.h"

namespace {

class WindowPositionTest : public QObject {
    Q_OBJECT
private slots:
    void honouredByPlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("honoured");
        QTest::newRow("X11") << QStringLiteral("xcb") << true;
        QTest::newRow("offscreen") << QStringLiteral("offscreen") << true;
        QTest::newRow("Wayland") << QStringLiteral("wayland") << false;
        QTest::newRow("Wayland with EGL") << QStringLiteral("wayland-egl") << false;
        QTest::newRow("Wayland, XComposite EGL") << QStringLiteral("wayland-xcomposite-egl") << false;
        QTest::newRow("VNC") << QStringLiteral("vnc") << true;
    }

    void honouredByPlatform()
    {
        QFETCH(QString, platform);
        QFETCH(bool, honoured);
        QCOMPARE(led::PlatformHonoursWindowPosition(platform), honoured);
    }

    // The test platform places windows, so the window goes where it was asked to, before
    // and after it is shown.
    void movesWhereHonoured()
    {
        QVERIFY(led::PlatformHonoursWindowPosition(QGuiApplication::platformName()));
        QWidget window;
        window.resize(200, 100);
        led::MoveWindowWhereHonoured(&window, QPoint(209, 194));
        QCOMPARE(window.pos(), QPoint(209, 194));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(209, 194));
        led::MoveWindowWhereHonoured(&window, QPoint(30, 40));
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(30, 40));
    }
};

}  // namespace

QTEST_MAIN(WindowPositionTest)

#include "window_position_test.moc"
