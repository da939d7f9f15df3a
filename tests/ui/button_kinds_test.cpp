// The window's bit buttons as the form description makes them: each shows its kind's glyph
// left of its caption, and the Close button closes the window.

#include <QImage>
#include <QTest>

#include "toolkit/bit_button.h"
#include "ui/Unit1.h"
#include "window_test_support.h"

namespace {

enum class Glyph { Green, Close };

struct GlyphPixels {
    int green = 0;  // clearly green (the check mark, the double check mark, the circular arrow)
    int inked = 0;  // far from the button's face colour
};

// The pixels where the glyph sits, left of the centred caption.
GlyphPixels CountGlyphPixels(led::BitBtn& button)
{
    const QImage image = button.grab().toImage();
    const int textWidth = button.fontMetrics().horizontalAdvance(button.text().remove('&'));
    const int glyphLeft = (button.width() - (led::BitBtn::GlyphSize + 4 + textWidth)) / 2;
    GlyphPixels count;
    const QColor face = button.palette().color(QPalette::Button);
    const qreal dpr = image.devicePixelRatio();
    for (int y = 0; y < image.height(); ++y)
        for (int x = qFloor((glyphLeft - 1) * dpr); x < qCeil((glyphLeft + led::BitBtn::GlyphSize + 1) * dpr); ++x) {
            const QColor c = image.pixelColor(x, y);
            count.green += c.green() > 120 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
            count.inked += qAbs(c.lightness() - face.lightness()) > 60 || qAbs(c.hue() - face.hue()) > 60;
        }
    return count;
}

class ButtonKindsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

private slots:
    void init() { ShowFreshForm(form); }
    void cleanup() { form.reset(); }

    void glyphs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Glyph>("glyph");
        QTest::addColumn<QString>("caption");
        QTest::newRow("BitBtn1") << "BitBtn1" << Glyph::Green << QStringLiteral("Eingabetext bereinigen");
        QTest::newRow("BitBtn2") << "BitBtn2" << Glyph::Green << QStringLiteral("35 dot Matrix generieren");
        QTest::newRow("BitBtn4") << "BitBtn4" << Glyph::Green << QStringLiteral("Text eintragen");
        QTest::newRow("BitBtn5") << "BitBtn5" << Glyph::Green << QStringLiteral("Lauflicht starten");
        QTest::newRow("BitBtn6") << "BitBtn6" << Glyph::Green << QStringLiteral("&Wiederholen");
        QTest::newRow("BitBtn3") << "BitBtn3" << Glyph::Close << QString::fromUtf8("S&chließen");
    }

    void glyphs()
    {
        QFETCH(QString, button);
        QFETCH(Glyph, glyph);
        QFETCH(QString, caption);
        auto* bitBtn = form->findChild<led::BitBtn*>(button);
        QVERIFY(bitBtn != nullptr);
        QCOMPARE(bitBtn->text(), caption);
        // As it shows once its step is open.
        bitBtn->setEnabled(true);
        const GlyphPixels pixels = CountGlyphPixels(*bitBtn);
        const QString counts = QStringLiteral("%1 green of %2 inked pixels").arg(pixels.green).arg(pixels.inked);
        QVERIFY2(pixels.inked > 20, qPrintable(counts));
        if (glyph == Glyph::Green)
            QVERIFY2(pixels.green > 20, qPrintable(counts));
        else
            QVERIFY2(pixels.green == 0, qPrintable(counts));
    }
};

}  // namespace

QTEST_MAIN(ButtonKindsTest)

#include "button_kinds_test.moc"
