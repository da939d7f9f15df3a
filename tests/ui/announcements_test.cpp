// What the window tells a screen reader after each step, without moving the focus: one
// announcement per result, in the window's words, and none while the lamps move; while the
// lamp grid has the focus, its changes at most once in two seconds.

#include <QAccessible>
#include <QTest>

#include <memory>
#include <string>

#include "toolkit/announcer.h"
#include "ui/announcements.h"
#include "ui/qt_german.h"
#include "window_test_support.h"

namespace {

constexpr std::int64_t Ms = 1'000'000;

}  // namespace

class AnnouncementsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::int64_t now = 0;

    led::Announcer& Announcer() { return *form->Announcer1; }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Clicks the button; returns the announcements the click made.
    QStringList ClickAndHear(QWidget* button)
    {
        QStringList heard;
        const int before = Announcer().count();
        Click(button);
        if (Announcer().count() != before) heard << Announcer().lastWords();
        return QStringList{QString::number(Announcer().count() - before)} + heard;
    }

private slots:
    void initTestCase() { led::InstallGermanQtStrings(*QCoreApplication::instance()); }
    void init() { ShowFreshForm(form); }
    void cleanup() { form.reset(); }

    // The words, from the texts they are made of.
    void words_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a short text") << announcements::Cleaned("Hallo Welt") << "Bereinigter Text: Hallo Welt";
        QTest::newRow("an empty text") << announcements::Cleaned("") << "Der bereinigte Text ist leer.";
        QTest::newRow("a long text, its first 200 characters")
            << announcements::Cleaned(std::string(200, 'a') + std::string(50, 'b'))
            << QString::fromUtf8("Bereinigter Text: %1 … und 50 weitere Zeichen").arg(QString(200, QLatin1Char('a')));
        QTest::newRow("exactly 200") << announcements::Cleaned(std::string(200, 'a'))
                                     << QStringLiteral("Bereinigter Text: ") + QString(200, QLatin1Char('a'));
        QTest::newRow("umlauts") << announcements::Cleaned("\xC4pfel \x80")
                                 << QString::fromUtf8("Bereinigter Text: Äpfel €");
        QTest::newRow("no cell") << announcements::Generated(0) << "Matrix generiert: 0 Zeichenzellen";
        QTest::newRow("one cell") << announcements::Generated(1) << "Matrix generiert: 1 Zeichenzelle";
        QTest::newRow("cells") << announcements::Generated(17) << "Matrix generiert: 17 Zeichenzellen";
        QTest::newRow("lamps") << announcements::LampsShow(QStringLiteral("\"Hallo\" in Rot"))
                               << "Die Lampen zeigen \"Hallo\" in Rot";
        QTest::newRow("dark lamps") << announcements::LampsShow({}) << "Alle Lampen sind aus.";
        QTest::newRow("reset") << announcements::Reset(false)
                               << QString::fromUtf8("Zurückgesetzt: beide Textfelder sind leer, alle Lampen aus.");
        QTest::newRow("reset of a running light")
            << announcements::Reset(true)
            << QString::fromUtf8("Lauflicht angehalten. Zurückgesetzt: beide Textfelder sind leer, alle Lampen aus.");
    }
    void words()
    {
        QFETCH(QString, made);
        QFETCH(QString, expected);
        QCOMPARE(made, expected);
    }

    // The road by its buttons: each step one announcement of its result, the focus where
    // the road puts it.
    void oneAnnouncementPerStep()
    {
        form->Memo1->setText("Hallo Welt.");
        QCOMPARE(ClickAndHear(form->BitBtn1), (QStringList{"1", "Bereinigter Text: Hallo Welt"}));
        QCOMPARE(ClickAndHear(form->BitBtn2), (QStringList{"1", "Matrix generiert: 9 Zeichenzellen"}));
        QCOMPARE(ClickAndHear(form->BitBtn4), (QStringList{"1", "Die Lampen zeigen \"Hallo Wel\" in Rot"}));
        QCOMPARE(ClickAndHear(form->BitBtn5), (QStringList{"1", QString::fromUtf8("Lauflicht läuft.")}));
        QCOMPARE(ClickAndHear(form->BitBtn6),
                 (QStringList{"1", QString::fromUtf8("Lauflicht angehalten. Zurückgesetzt: beide Textfelder sind "
                                                     "leer, alle Lampen aus.")}));
        QCOMPARE(ClickAndHear(form->Button2),
                 (QStringList{"1", QString::fromUtf8("Eingabetext und bereinigter Text gelöscht.")}));
        // The empty text gets its box, not an announcement.
        WhenModalOpens(form.get(), [](QWidget* modal) { modal->close(); });
        QCOMPARE(ClickAndHear(form->BitBtn1), QStringList{"0"});
        // From an emptied memo: generate and transfer say so.
        QCOMPARE(ClickAndHear(form->BitBtn2), (QStringList{"1", "Matrix generiert: 0 Zeichenzellen"}));
        QCOMPARE(ClickAndHear(form->BitBtn4), (QStringList{"1", "Alle Lampen sind aus."}));
    }

    // The notification is what a screen reader speaks: its role and its name, shown anew
    // for each announcement, the same words twice included.
    void theNotification()
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form->Announcer1);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Notification);
        QVERIFY(!form->Announcer1->isVisible());
        Click(form->Button2);
        QVERIFY(form->Announcer1->isVisible());
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8("Eingabetext und bereinigter Text gelöscht."));
        int shown = 0;
        struct Counter : QObject {
            int* shown;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Show) ++*shown;
                return false;
            }
        } counter;
        counter.shown = &shown;
        form->Announcer1->installEventFilter(&counter);
        Click(form->Button2);
        QCOMPARE(shown, 1);
        QVERIFY(!form->Announcer1->hasFocus());
        QCOMPARE(form->Announcer1->focusPolicy(), Qt::NoFocus);
    }

    // The running light at 10 ms for ten seconds: the start once, then silence while the
    // focus is elsewhere; with the focus on the lamp grid, what it shows at most once in two
    // seconds.
    void nothingRepeatedWhileTheLampsMove()
    {
        form->RunningLight1->setClock([this] { return now; });
        now = 0;
        form->Memo1->setText("Ein langer Text, der durch die Lampen laeuft.");
        Click(form->BitBtn1);
        Click(form->BitBtn2);
        Click(form->BitBtn4);
        now = 3000 * Ms;
        Click(form->BitBtn5);
        const int started = Announcer().count();
        for (int step = 1; step <= 1000; ++step) {
            now = (3000 + 10 * step) * Ms;
            form->RunningLight1->tick();
        }
        QCOMPARE(Announcer().count(), started);
        LampGrid->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(LampGrid->hasFocus());
        std::int64_t last = -1;
        int heard = 0;
        for (int step = 1001; step <= 2000; ++step) {
            now = (3000 + 10 * step) * Ms;
            const int before = Announcer().count();
            form->RunningLight1->tick();
            if (Announcer().count() == before) continue;
            ++heard;
            QVERIFY2(last < 0 || now - last >= 2000 * Ms, qPrintable(QString::number(step)));
            last = now;
            QCOMPARE(Announcer().lastWords(), announcements::LampsShow(LampGrid->accessibleDescription()));
        }
        QVERIFY2(heard >= 4 && heard <= 6, qPrintable(QString::number(heard)));
    }

    // The sweep: its end once, what every lamp shows, and nothing before.
    void sweepEndOnce()
    {
        const int before = Announcer().count();
        form->Button1Click();
        while (form->Timer1->enabled()) form->Timer1Timer();
        QCOMPARE(Announcer().count(), before + 1);
        QCOMPARE(Announcer().lastWords(), QStringLiteral("Alle 714 Lampen leuchten in Rot"));
    }

    // The lamp grid is one more tab stop, right after the designed last one, and shows a
    // focus cue while it has the focus.
    void lampGridFocusStop()
    {
        QCOMPARE(LampGrid->focusPolicy(), Qt::StrongFocus);
        auto* mark = form->findChild<QWidget*>(QStringLiteral("LampGridFocusMark"));
        QVERIFY(mark);
        QVERIFY(!mark->isVisible());
        form->Button2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Button2, Qt::Key_Tab);
        QTRY_VERIFY(LampGrid->hasFocus());
        QVERIFY(mark->isVisible());
        QVERIFY(mark->geometry().contains(LampGrid->geometry()));
        QTest::keyClick(LampGrid, Qt::Key_Tab);
        QTRY_VERIFY(form->BitBtn1->hasFocus());
        QVERIFY(!mark->isVisible());
    }
};

QTEST_MAIN(AnnouncementsTest)
#include "announcements_test.moc"
