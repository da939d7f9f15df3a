/*
 * Checks the two predicates that decide which Qt messages are dropped, calling them directly with
 * a type, a category and a text; no message handler is installed. Each test is driven by a table
 * that pairs messages to drop with near misses that must still get through. The near misses matter
 * most: a predicate that matches too broadly would hide real warnings.
 */
#include <QTest>

#include "app/font_notice_filter.h"

class FontNoticeFilterTest : public QObject {
    Q_OBJECT
private slots:
    void dropsOnlyTheNotice_data()
    {
        // The message type travels as an int and is cast back to QtMsgType in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");
        // The two leading spaces belong to the message, and the raw string keeps its inner quotes
        // readable.
        const QString notice = QStringLiteral(R"(  OpenType support missing for "Liberation Mono", script 9)");
        QTest::newRow("the notice") << int(QtWarningMsg) << QByteArray("default") << notice << true;
        // The family between the quotes may be empty and the script number may have more than one
        // digit.
        QTest::newRow("an empty family") << int(QtWarningMsg) << QByteArray("default")
                                         << QStringLiteral(R"(  OpenType support missing for "", script 25)") << true;
        // This row and the next two each change one thing about the dropped notice, its type, its
        // category or its ending, so a failure points at the condition that was lost.
        QTest::newRow("as a critical message") << int(QtCriticalMsg) << QByteArray("default") << notice << false;
        QTest::newRow("in another category") << int(QtWarningMsg) << QByteArray("qt.text.font.db") << notice << false;
        QTest::newRow("more after it") << int(QtWarningMsg) << QByteArray("default") << notice + " and more" << false;
        QTest::newRow("another font warning") << int(QtWarningMsg) << QByteArray("default")
                                              << QStringLiteral("QFont::setPixelSize: Pixel size <= 0 (0)") << false;
        QTest::newRow("an X error") << int(QtWarningMsg) << QByteArray("qt.qpa.xcb")
                                    << QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow)") << false;
    }
    void dropsOnlyTheNotice()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(bool, dropped);
        QCOMPARE(led::IsMissingOpenTypeNotice(QtMsgType(type), category.constData(), message), dropped);
    }

    // Qt's accessibility under a screen reader: the two notices, and nothing like them.
    void dropsOnlyTheBridgeNotices_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");
        const QString noReply = QStringLiteral(
            R"(QSpiApplication::keyEventError  "org.freedesktop.DBus.Error.NoReply" "Did not receive a reply.")");
        QTest::newRow("no reply to a key") << int(QtWarningMsg) << noReply << true;
        QTest::newRow("no reply, critical") << int(QtCriticalMsg) << noReply << false;
        // Starts like the dropped message but carries another D-Bus error name, so matching on the
        // function name alone would fail here.
        QTest::newRow("another key error")
            << int(QtWarningMsg)
            << QStringLiteral(R"(QSpiApplication::keyEventError  "org.freedesktop.DBus.Error.ServiceUnknown" "gone")")
            << false;
        QTest::newRow("a place past the end")
            << int(QtWarningMsg) << QStringLiteral("QTextCursor::setPosition: Position '220' out of range") << true;
        // Differs from the row above only in the number: a position with a minus sign has to stay
        // visible.
        QTest::newRow("a negative place")
            << int(QtWarningMsg) << QStringLiteral("QTextCursor::setPosition: Position '-1' out of range") << false;
        // Text after the known ending must make the match fail, so comparing only the start of the
        // message is not enough.
        QTest::newRow("another cursor warning")
            << int(QtWarningMsg) << QStringLiteral("QTextCursor::setPosition: Position '3' out of range, and more")
            << false;
        // The other predicate's notice: each of the two has to recognise its own messages only.
        QTest::newRow("the font notice") << int(QtWarningMsg)
                                         << QStringLiteral(
                                                R"(  OpenType support missing for "Liberation Mono", script 9)")
                                         << false;
    }
    void dropsOnlyTheBridgeNotices()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(bool, dropped);
        QCOMPARE(led::IsScreenReaderBridgeNotice(QtMsgType(type), "default", message), dropped);
        // Runs for every row, so even the messages dropped under "default" must pass when they
        // come from another category.
        QVERIFY(!led::IsScreenReaderBridgeNotice(QtMsgType(type), "qt.text.layout", message));
    }
};

// Creates a QCoreApplication only; the predicates work on plain values and need no window system.
QTEST_GUILESS_MAIN(FontNoticeFilterTest)
#include "font_notice_filter_test.moc"
