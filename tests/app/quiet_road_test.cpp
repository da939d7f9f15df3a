// The road with a pasted text of many scripts, on Qt's offscreen platform, with the program's
// message filter installed: Qt prints nothing at all.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTextDocument>
#include <QTest>

#include <memory>

#include "app/font_notice_filter.h"
#include "toolkit/memo.h"
#include "ui/Unit1.h"

namespace {

QStringList g_messages;

void Record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}

// A few characters of each block from Latin to Khmer and N'Ko (the scripts that need
// shaping among them), plus Arabic, Greek, CJK and an emoji.
QString ManyScripts()
{
    QString text;
    for (char16_t block = 0x0370; block < 0x1800; block += 0x80)
        for (char16_t c = block + 5; c < block + 12; ++c) text += QChar(c);
    for (char16_t c : {u'\u07CA', u'\u07CB', u'\u4E2D', u'\u6587', u'\u0628', u'\u064A'}) text += QChar(c);
    text += QStringLiteral("\U0001F600 Lauf Licht");
    return text;
}

}  // namespace

class QuietRoadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qInstallMessageHandler(Record);
        led::InstallFontNoticeFilter();
    }

    void roadWithManyScriptsPrintsNothing()
    {
        auto form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        g_messages.clear();
        QGuiApplication::clipboard()->setText(ManyScripts());
        form->Memo1->selectAll();
        form->Memo1->paste();
        QCOMPARE(form->Memo1->document()->characterCount(), ManyScripts().size() + 1);
        for (QAbstractButton* step : {form->BitBtn1, form->BitBtn2, form->BitBtn4}) {
            step->click();
            form->repaint();
            QCoreApplication::processEvents();
        }
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(QuietRoadTest)
#include "quiet_road_test.moc"
