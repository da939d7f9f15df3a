/*
 * Checks the arithmetic that places a window frame on a screen and reads a frame's margins, then
 * tries placement and margins on real widgets. The arithmetic is table-driven: Qt Test runs a slot
 * once for each row its `_data` partner adds, and the slot fetches the columns by name, so names
 * and types must agree in both. These checks pass plain values and need no window. The last two
 * slots show widgets and depend on the platform the test runs on.
 */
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
        // The three Wayland rows differ in their suffix, so comparing with "wayland" alone would
        // not satisfy them.
        QTest::newRow("Wayland") << QStringLiteral("wayland") << false;
        QTest::newRow("Wayland with EGL") << QStringLiteral("wayland-egl") << false;
        QTest::newRow("Wayland, XComposite EGL") << QStringLiteral("wayland-xcomposite-egl") << false;
        QTest::newRow("VNC") << QStringLiteral("vnc") << true;
    }

    // The platform name is passed in as text, so the answer for X11 or Wayland is checked without
    // running on either.
    void honouredByPlatform()
    {
        QFETCH(QString, platform);
        QFETCH(bool, honoured);
        QCOMPARE(led::PlatformHonoursWindowPosition(platform), honoured);
    }

    // The designed frame 209, 194, 1441 x 532 on screens of many sizes and places.
    void fitFrameToArea_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        const QRect designed(209, 194, 1441, 532);
        QTest::newRow("1920 x 1200 holds it") << QRect(0, 0, 1920, 1200) << designed;
        // The tightest fit: 209 + 1441 = 1650 and 194 + 532 = 726, so the frame ends exactly at
        // both far edges. The rows with 1649 and 725 take one pixel away and expect a shift of one
        // with the size kept.
        QTest::newRow("exactly 1650 x 726 holds it") << QRect(0, 0, 1650, 726) << designed;
        QTest::newRow("1920 x 1080 under a 30 px panel") << QRect(0, 30, 1920, 1050) << designed;
        QTest::newRow("1649 wide: moved left by 1") << QRect(0, 0, 1649, 726) << QRect(208, 194, 1441, 532);
        QTest::newRow("725 high: moved up by 1") << QRect(0, 0, 1650, 725) << QRect(209, 193, 1441, 532);
        QTest::newRow("1280 x 1024: moved left") << QRect(0, 0, 1280, 1024) << QRect(0, 194, 1280, 532);
        QTest::newRow("1441 wide: moved to the left edge") << QRect(0, 0, 1441, 900) << QRect(0, 194, 1441, 532);
        // Width and height are fitted independently: 1441 is cut to 1366 and the left edge goes to
        // 0, while 194 + 532 = 726 still fits into 768 and the top stays.
        QTest::newRow("1366 x 768: narrower, at the left edge") << QRect(0, 0, 1366, 768) << QRect(0, 194, 1366, 532);
        QTest::newRow("1366 x 700: moved up") << QRect(0, 0, 1366, 700) << QRect(0, 168, 1366, 532);
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QRect(0, 194, 1024, 532);
        QTest::newRow("800 x 480: lower too") << QRect(0, 0, 800, 480) << QRect(0, 0, 800, 480);
        QTest::newRow("1366 x 768 under a 32 px top panel") << QRect(0, 32, 1366, 736) << QRect(0, 194, 1366, 532);
        // The area ends at 40 + 560 = 600, so the top moves up to 600 - 532 = 68, still below the
        // panel.
        QTest::newRow("1024 x 600 under a 40 px top panel") << QRect(0, 40, 1024, 560) << QRect(0, 68, 1024, 532);
        QTest::newRow("second screen right of a first") << QRect(1920, 0, 1280, 1024) << QRect(1920, 194, 1280, 532);
        QTest::newRow("second screen below, large") << QRect(0, 1080, 1920, 1080) << QRect(209, 1080, 1441, 532);
        QTest::newRow("screen left of the origin") << QRect(-1280, 0, 1280, 1024) << QRect(-1280, 194, 1280, 532);
        // With a null area there is nothing to fit to, and the designed frame must come back
        // unchanged.
        QTest::newRow("no area known") << QRect() << designed;
    }

    void fitFrameToArea()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        // The same rectangle as `designed` in the data slot; the expected values hold only while
        // both agree.
        const QRect result = led::FitFrameToArea(QRect(209, 194, 1441, 532), available);
        QCOMPARE(result, fitted);
        // Holds for any area with a size, whatever the row expects. The null area is left out
        // because an empty rectangle contains nothing.
        if (!available.isEmpty()) QVERIFY(available.contains(result));
    }

    // The frame read from the frame window a client was put into, including the moments of
    // the framing when the frame window does not hold the client yet.
    void marginsInFrameWindow_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<int>("border");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<QMargins>("margins");  // left, top, right, bottom
        const QSize client(1022, 507);
        QTest::newRow("title bar and edges") << QPoint(1, 20) << QSize(1024, 532) << 0 << true << QMargins(1, 20, 1, 5);
        // The border lies outside both offset and frame size, so it is added on each side: left 0
        // + 2, top 18 + 2, right 1022 - 0 - 1022 + 2 = 2, bottom 525 - 18 - 507 + 2 = 2.
        QTest::newRow("with a border of 2") << QPoint(0, 18) << QSize(1022, 525) << 2 << true << QMargins(2, 20, 2, 2);
        // Zero margins are a valid measurement, distinct from the empty result of the rows below.
        QTest::newRow("no decoration") << QPoint(0, 0) << client << 0 << true << QMargins();
        QTest::newRow("frame window made 1 x 1") << QPoint(0, 0) << QSize(1, 1) << 0 << false << QMargins();
        QTest::newRow("client not moved in yet") << QPoint(1, 20) << client << 0 << false << QMargins();
        // One side that does not fit is enough for no result: the bottom would be 532 - 20 - 507 =
        // 5, but the right 1022 - 1 - 1022 = -1.
        QTest::newRow("frame window not wide enough") << QPoint(1, 20) << QSize(1022, 532) << 0 << false << QMargins();
    }

    void marginsInFrameWindow()
    {
        QFETCH(QPoint, offset);
        QFETCH(QSize, frame);
        QFETCH(int, border);
        QFETCH(bool, framed);
        QFETCH(QMargins, margins);
        const std::optional<QMargins> measured = led::MarginsInFrameWindow(offset, QSize(1022, 507), frame, border);
        QCOMPARE(measured.has_value(), framed);
        // A failed QCOMPARE leaves the slot, so the optional is known to hold a value when it is
        // read here.
        if (framed) QCOMPARE(*measured, margins);
    }

    // _NET_FRAME_EXTENTS holds left, right, top and bottom, in that order: four different
    // values, so that any two taken for each other show.
    void marginsFromFrameExtents_data()
    {
        QTest::addColumn<quint32>("left");
        QTest::addColumn<quint32>("right");
        QTest::addColumn<quint32>("top");
        QTest::addColumn<quint32>("bottom");
        QTest::addColumn<QMargins>("margins");  // left, top, right, bottom
        QTest::newRow("four different sides") << 1u << 2u << 3u << 4u << QMargins(1, 3, 2, 4);
        QTest::newRow("openbox's title bar") << 1u << 1u << 20u << 5u << QMargins(1, 20, 1, 5);
        QTest::newRow("wide left, tall bottom") << 11u << 7u << 23u << 31u << QMargins(11, 23, 7, 31);
        QTest::newRow("no frame") << 0u << 0u << 0u << 0u << QMargins();
    }

    void marginsFromFrameExtents()
    {
        QFETCH(quint32, left);
        QFETCH(quint32, right);
        QFETCH(quint32, top);
        QFETCH(quint32, bottom);
        QFETCH(QMargins, margins);
        // The braces keep the property's order, whereas QMargins takes left, top, right, bottom;
        // hence 1, 2, 3, 4 becomes QMargins(1, 3, 2, 4).
        QCOMPARE(led::MarginsFromFrameExtents({left, right, top, bottom}), margins);
    }

    // Away from X11 the frame is the one Qt knows; none before the window is made.
    void frameOffX11()
    {
        QWidget window;
        QVERIFY(!led::FrameMargins(window).has_value());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        // QRect's right() and bottom() are one less than left + width and top + height, but the
        // one cancels out in these differences.
        const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        QCOMPARE(led::FrameMargins(window).value_or(QMargins()), known);
    }

    // The test platform places windows, so the client area goes where it was asked to,
    // before and after the window is shown.
    void placesWhereHonoured()
    {
        // The geometry checks below mean something only where positions are honoured, so a
        // platform that ignores them fails here first.
        QVERIFY(led::PlatformHonoursWindowPosition(QGuiApplication::platformName()));
        QWidget window;
        led::PlaceWindowWhereHonoured(&window, QRect(209, 194, 200, 100));
        QCOMPARE(window.geometry(), QRect(209, 194, 200, 100));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.geometry(), QRect(209, 194, 200, 100));
        led::PlaceWindowWhereHonoured(&window, QRect(30, 40, 300, 120));
        // Moving a window already shown may take a turn of the event loop, so this comparison
        // retries; before showing, the geometry is compared at once.
        QTRY_COMPARE(window.geometry(), QRect(30, 40, 300, 120));
    }
};

}  // namespace

// Creates the QApplication that the widgets and platformName() need.
QTEST_MAIN(WindowPositionTest)

#include "window_position_test.moc"
