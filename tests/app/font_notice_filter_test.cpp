/*
 * Checks with a table of messages which ones IsMissingOpenTypeNotice picks out: the type, the
 * category and the whole text must all fit. Each table row becomes one run of the test function.
 */
#include <QTest>

#include "app/font_notice_filter.h"

class FontNoticeFilterTest : public QObject {
    Q_OBJECT
private slots:
    void dropsOnlyTheNotice_data()
    {
        // The column names and types must match the QFETCH calls below, or the fetch fails at run
        // time.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");
        const QString notice = QStringLiteral(R"(  OpenType support missing for "Liberation Mono", script 9)");
        QTest::newRow("the notice") << int(QtWarningMsg) << QByteArray("default") << notice << true;
        QTest::newRow("an empty family") << int(QtWarningMsg) << QByteArray("default")
                                         << QStringLiteral(R"(  OpenType support missing for "", script 25)") << true;
        // This row and the next two each change one part of the accepted notice, so a failure
        // shows which condition is no longer checked.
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
};

// Only strings are compared, so no GUI application or display is needed.
QTEST_GUILESS_MAIN(FontNoticeFilterTest)
#include "font_notice_filter_test.moc"
