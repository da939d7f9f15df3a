// Clean and generate with less memory than their text needs: the box, and nothing changed:
// no button, no text, no pattern, no lamp. An empty Memo1 still gets its own box.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <memory>
#include <optional>

#include "panel/lamp_grid.h"
#include "toolkit/memo.h"
#include "toolkit/memory_check.h"
#include "toolkit/text_view.h"
#include "ui/Unit1.h"
#include "window_test_support.h"

namespace {

const QString OutOfMemory =
    QStringLiteral("Achtung|Der Text ist zu gro\u00DF f\u00FCr den verf\u00FCgbaren Arbeitsspeicher!");

}  // namespace

class MemoryTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;

    // The box's title and text when clicking the button opens one; empty otherwise.
    QString BoxAfterClicking(QAbstractButton* button)
    {
        QString seen;
        WhenModalOpens(form.get(), [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) seen = box->windowTitle() + '|' + box->text();
            modal->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return seen;
    }

    QList<bool> ButtonStates() const
    {
        QList<bool> states;
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{form->BitBtn1, form->BitBtn2, form->BitBtn4,
                                                                          form->BitBtn5, form->BitBtn6, form->Button1})
            states.append(b->isEnabled());
        return states;
    }

private slots:
    void init()
    {
        ShowFreshForm(form);
        form->Memo1->setText("Hallo Welt");
    }
    void cleanup()
    {
        led::SetAvailableMemoryForTesting(std::nullopt);
        form.reset();
    }

    void cleanWithoutMemoryChangesNothing()
    {
        form->Memo2->setText("vorher");
        CleanText = "vorher";
        const QList<bool> buttons = ButtonStates();
        led::SetAvailableMemoryForTesting(10);
        QCOMPARE(BoxAfterClicking(form->BitBtn1), OutOfMemory);
        QCOMPARE(ButtonStates(), buttons);
        QCOMPARE(form->Memo1->text(), std::string("Hallo Welt"));
        QCOMPARE(form->Memo2->text(), std::string("vorher"));
        QCOMPARE(CleanText, std::string("vorher"));
    }

    void emptyMemo1KeepsItsOwnBox()
    {
        // No memory is needed for an empty text: its own box, with the buttons set as every
        // clean sets them before it looks at the text.
        form->Memo1->clear();
        led::SetAvailableMemoryForTesting(0);
        QCOMPARE(BoxAfterClicking(form->BitBtn1), QStringLiteral("Achtung|Die Eingabeseite darf nicht leer sein!"));
        QVERIFY(!form->BitBtn1->isEnabled());
        QVERIFY(form->BitBtn2->isEnabled());
        QVERIFY(form->BitBtn6->isEnabled());
    }

    void generateWithoutMemoryChangesNothing()
    {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        MatrixSource = "alt";
        RowPattern = {"1", "0", "1", "0", "1", "0", "1"};
        const led::RowPatterns before = RowPattern;
        const QList<bool> buttons = ButtonStates();
        led::SetAvailableMemoryForTesting(10);
        QCOMPARE(BoxAfterClicking(form->BitBtn2), OutOfMemory);
        QCOMPARE(ButtonStates(), buttons);
        QCOMPARE(MatrixSource, std::string("alt"));
        QVERIFY(RowPattern == before);
        QCOMPARE(form->Memo2->text(), std::string("Hallo Welt"));
    }

    void memoryAtTheNeed_data()
    {
        // Clean needs 16 bytes a character of Memo1, generate 64 a character of Memo2: the
        // figures just below and at that need for the ten characters of "Hallo Welt".
        QTest::addColumn<bool>("generate");
        QTest::addColumn<std::uint64_t>("available");
        QTest::addColumn<bool>("box");
        QTest::newRow("clean, one byte short") << false << std::uint64_t(159) << true;
        QTest::newRow("clean, just enough") << false << std::uint64_t(160) << false;
        QTest::newRow("generate, one byte short") << true << std::uint64_t(639) << true;
        QTest::newRow("generate, just enough") << true << std::uint64_t(640) << false;
    }

    void memoryAtTheNeed()
    {
        QFETCH(bool, generate);
        QFETCH(std::uint64_t, available);
        QFETCH(bool, box);
        if (generate) QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        led::SetAvailableMemoryForTesting(available);
        QAbstractButton* step = generate ? form->BitBtn2 : form->BitBtn1;
        QCOMPARE(BoxAfterClicking(step), box ? OutOfMemory : QString());
        // The step was done exactly where no box came.
        QCOMPARE(step->isEnabled(), box);
        QCOMPARE(generate ? MatrixSource : CleanText, box ? std::string() : std::string("Hallo Welt"));
    }

    void enoughMemoryWalksTheRoad()
    {
        led::SetAvailableMemoryForTesting(1 << 20);
        QCOMPARE(BoxAfterClicking(form->BitBtn1), QString());
        QCOMPARE(BoxAfterClicking(form->BitBtn2), QString());
        QCOMPARE(BoxAfterClicking(form->BitBtn4), QString());
        QCOMPARE(MatrixSource, std::string("Hallo Welt"));
        QVERIFY(form->BitBtn5->isEnabled());
    }
};

QTEST_MAIN(MemoryTest)
#include "memory_test.moc"
