#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/event_wait.h"
#include "support/german_words.h"
#include "support/qtest_bytes.h"
#include "toolkit/bit_button.h"

// Lets the enum travel through QVariant and the test data columns.
Q_DECLARE_METATYPE(led::BitBtnKind)

namespace {

bool IsSaturatedGreen(const QColor& c)
{
    // Green must be strong and clearly ahead of both other channels: (0, 128, 0) passes, while
    // grey (128, 128, 128) fails on the margin of 60.
    return c.green() > 120 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}

// Counts the pixels of the button's image, rendered at the pixel ratio, that satisfy the
// test, within the 18 x 18 glyph area left of the caption.
template <typename Test>
int CountGlyphPixels(led::BitBtn& button, qreal ratio, Test test)
{
    // The white background keeps pixels the button does not cover from counting as dark, grey or
    // green.
    QImage image(button.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    button.render(&image);
    // Glyph and caption are centred together: the glyph starts half the leftover width in.
    const int textWidth = button.fontMetrics().horizontalAdvance(button.text().remove('&'));
    // The 4 is the gap between glyph and caption. With a glyph of 18 and a caption 40 wide on a
    // button of 153, the glyph starts at (153 - 62) / 2 = 45.
    const int glyphLeft = (button.width() - (led::BitBtn::GlyphSize + 4 + textWidth)) / 2;
    const int glyphTop = (button.height() - led::BitBtn::GlyphSize) / 2;
    // One pixel of slack around the area for rounding in the centring.
    const QRect area(qRound((glyphLeft - 1) * ratio), qRound((glyphTop - 1) * ratio),
                     qRound((led::BitBtn::GlyphSize + 2) * ratio), qRound((led::BitBtn::GlyphSize + 2) * ratio));
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y))) ++count;
    return count;
}

class BitButtonTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseGermanWords(); }
    void captions_data();
    void captions();
    void ownCaptionIsKept();
    void kindAsProperty();
    void glyphs_data();
    void glyphs();
    void glyphIsLeftOfCaption();
    void closeKindClosesItsWindow();
    void otherKindsDoNotClose();
    void accessKeyClicks();
    void defaultFrame_data();
    void defaultFrame();
};

// How many pixels of the ring `inset` pixels inside the image's edge are black.
int BlackInRing(const QImage& image, int inset)
{
    int black = 0;
    const QRect ring = image.rect().adjusted(inset, inset, -inset, -inset);
    for (int x = ring.left(); x <= ring.right(); ++x)
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            // The whole square is walked, but only its outline counts, and each corner pixel
            // counts once.
            const bool onRing = x == ring.left() || x == ring.right() || y == ring.top() || y == ring.bottom();
            black += onRing && (image.pixel(x, y) & 0xFFFFFFu) == 0;
        }
    return black;
}

// The default button has a black frame round its outside, the button drawn inside it with
// the face it has as a plain button (not the style's tinted default face); other buttons
// have no frame.
void BitButtonTest::defaultFrame_data()
{
    QTest::addColumn<led::BitBtnKind>("kind");
    QTest::addColumn<bool>("isDefault");
    QTest::newRow("OK, default") << led::BitBtnKind::OK << true;
    QTest::newRow("OK, not default") << led::BitBtnKind::OK << false;
    QTest::newRow("All, default") << led::BitBtnKind::All << true;
    QTest::newRow("Custom, not default") << led::BitBtnKind::Custom << false;
}

void BitButtonTest::defaultFrame()
{
    QFETCH(led::BitBtnKind, kind);
    QFETCH(bool, isDefault);
    led::BitBtn button, plain;
    // Both buttons get the same caption, kind and size, so being the default is the only thing
    // that can set them apart.
    for (led::BitBtn* b : {&button, &plain}) {
        b->setText(QStringLiteral("Bereinigen"));
        b->setKind(kind);
        b->resize(153, 25);
    }
    button.setDefault(isDefault);
    const QImage image = button.grab().toImage();
    // The number of pixels on the outline; the - 4 removes the corners counted twice. For 153 x 25
    // that is 2 * 178 - 4 = 352.
    const int ring = 2 * (image.width() + image.height()) - 4;
    QCOMPARE(BlackInRing(image, 0), isDefault ? ring : 0);
    // The second ring must be nearly free of black, which shows that the frame is one pixel wide;
    // a few dark pixels are tolerated.
    QVERIFY(BlackInRing(image, 1) < 8);
    // The face, left of the glyph: as on the plain button.
    QCOMPARE(image.pixel(8, 12), plain.grab().toImage().pixel(8, 12));
}

void BitButtonTest::captions_data()
{
    QTest::addColumn<led::BitBtnKind>("kind");
    QTest::addColumn<QString>("caption");
    // Custom, OK and All bring no caption of their own; Close and Retry bring a German one with
    // its access key.
    QTest::newRow("Custom") << led::BitBtnKind::Custom << QString();
    QTest::newRow("OK") << led::BitBtnKind::OK << QString();
    QTest::newRow("All") << led::BitBtnKind::All << QString();
    QTest::newRow("Close") << led::BitBtnKind::Close << QStringLiteral("S&chließen");
    QTest::newRow("Retry") << led::BitBtnKind::Retry << QStringLiteral("&Wiederholen");
}

void BitButtonTest::captions()
{
    QFETCH(led::BitBtnKind, kind);
    QFETCH(QString, caption);
    led::BitBtn button;
    button.setKind(kind);
    QCOMPARE(button.kind(), kind);
    QCOMPARE(button.text(), caption);
    // Custom is the one kind here without a glyph.
    QCOMPARE(button.icon().isNull(), kind == led::BitBtnKind::Custom);
}

void BitButtonTest::ownCaptionIsKept()
{
    led::BitBtn button;
    button.setText(QStringLiteral("Eingabetext bereinigen"));
    // The kind is set after the text on purpose: this is the order in which the kind's caption
    // could overwrite the button's own.
    button.setKind(led::BitBtnKind::Close);
    QCOMPARE(button.text(), QStringLiteral("Eingabetext bereinigen"));
    // A caption that only came from the kind follows the kind.
    led::BitBtn other;
    other.setKind(led::BitBtnKind::Close);
    other.setKind(led::BitBtnKind::Retry);
    QCOMPARE(other.text(), QStringLiteral("&Wiederholen"));
}

void BitButtonTest::kindAsProperty()
{
    led::BitBtn button;
    // setProperty() returns true only for a property declared in the class, so this also fails if
    // "kind" would merely be added as a dynamic property.
    QVERIFY(button.setProperty("kind", QVariant::fromValue(led::BitBtn::Retry)));
    QCOMPARE(button.kind(), led::BitBtnKind::Retry);
    button.setKind(led::BitBtn::Close);
    QCOMPARE(button.property("kind").value<led::BitBtn::Kind>(), led::BitBtn::Close);
    QCOMPARE(button.text(), QStringLiteral("S&chließen"));
}

void BitButtonTest::glyphs_data()
{
    QTest::addColumn<led::BitBtnKind>("kind");
    QTest::addColumn<bool>("green");
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        // The ratio becomes part of the row name, as in "OK at 1.5", which keeps the names
        // distinct across the three rounds.
        const QByteArray at = " at " + QByteArray::number(ratio);
        QTest::newRow("OK" + at) << led::BitBtnKind::OK << true << ratio;
        QTest::newRow("All" + at) << led::BitBtnKind::All << true << ratio;
        QTest::newRow("Retry" + at) << led::BitBtnKind::Retry << true << ratio;
        QTest::newRow("Close" + at) << led::BitBtnKind::Close << false << ratio;
    }
}

void BitButtonTest::glyphs()
{
    QFETCH(led::BitBtnKind, kind);
    QFETCH(bool, green);
    QFETCH(qreal, ratio);
    led::BitBtn button;
    button.setText(QStringLiteral("Text"));
    button.setKind(kind);
    button.resize(153, 25);
    const auto dark = [](const QColor& c) { return c.lightness() < 110; };
    const qreal area = ratio * ratio;  // pixels per logical pixel

    // The threshold grows with the pixel count: 15 at ratio 1, 33.75 at 1.5 and 60 at 2.
    QVERIFY(CountGlyphPixels(button, ratio, dark) > 15 * area);
    const int greens = CountGlyphPixels(button, ratio, IsSaturatedGreen);
    if (green)
        QVERIFY2(greens > 15 * area, qPrintable(QString::number(greens)));
    else
        QCOMPARE(greens, 0);

    // The disabled twin: still a visible glyph, but grey.
    button.setEnabled(false);
    // No green may remain once the button is disabled. The grey test below accepts lighter pixels
    // than the dark one, up to a lightness of 169, since a disabled glyph may be paler.
    QCOMPARE(CountGlyphPixels(button, ratio, IsSaturatedGreen), 0);
    const auto grey = [](const QColor& c) {
        return c.lightness() < 170 && qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12;
    };
    QVERIFY(CountGlyphPixels(button, ratio, grey) > 15 * area);
}

void BitButtonTest::glyphIsLeftOfCaption()
{
    led::BitBtn button;
    button.setText(QStringLiteral("Bereinigen"));
    button.setKind(led::BitBtnKind::OK);
    button.resize(153, 25);
    const QImage image = button.grab().toImage();
    // Green columns lie left of the caption's dark neutral columns, 4 pixels apart.
    const auto isText = [](const QColor& c) {
        return c.lightness() < 80 && qAbs(c.red() - c.green()) < 20 && qAbs(c.green() - c.blue()) < 20;
    };
    int firstGreen = -1, lastGreen = -1, firstText = -1;
    // Going column by column from the left makes the first hit the leftmost one and the last green
    // hit the rightmost. The margin of 3 keeps the button's border out of the search.
    for (int x = 3; x < image.width() - 3; ++x)
        for (int y = 3; y < image.height() - 3; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (IsSaturatedGreen(c)) {
                if (firstGreen < 0) firstGreen = x;
                lastGreen = x;
            }
            if (isText(c) && firstText < 0) firstText = x;
        }
    QVERIFY(firstGreen > 0);
    QVERIFY(lastGreen - firstGreen < led::BitBtn::GlyphSize);
    // Since firstText is the leftmost dark neutral pixel, this also rules out such pixels before
    // or inside the glyph.
    QVERIFY(firstText > lastGreen);
    // Glyph width, gap and 3 pixels of slack for the caption's first letter, which may start a
    // little to the right.
    QVERIFY(firstText - firstGreen <= led::BitBtn::GlyphSize + 4 + 3);
}

void BitButtonTest::closeKindClosesItsWindow()
{
    QWidget window;
    auto* button = new led::BitBtn(&window);
    button->setKind(led::BitBtnKind::Close);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void BitButtonTest::otherKindsDoNotClose()
{
    QWidget window;
    auto* button = new led::BitBtn(&window);
    button->setKind(led::BitBtnKind::Retry);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton);
    // Shows that the click did arrive; without this, a missed click would also leave the window
    // open and the test would pass for nothing.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(window.isVisible());
}

void BitButtonTest::accessKeyClicks()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    auto* retry = new led::BitBtn;
    retry->setKind(led::BitBtnKind::Retry);
    auto* close = new led::BitBtn;
    close->setKind(led::BitBtnKind::Close);
    layout->addWidget(edit);
    layout->addWidget(retry);
    layout->addWidget(close);
    QSignalSpy retried(retry, &QAbstractButton::clicked);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_W, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(retried.count(), 1, 2000);
    QVERIFY(window.isVisible());

    retry->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_W, Qt::AltModifier);
    // An access key's click lands about 100 ms after the key: a reference timer marks twice
    // that, then the queue is drained.
    QVERIFY(ledtest::LetTimerIntervalsPass(100, 2) >= 0);
    QCOMPARE(retried.count(), 1);

    QTest::keyClick(edit, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 2000);
    // The close came through the same delayed click, started after the Alt+W: still no retry.
    QCOMPARE(retried.count(), 1);
}

}  // namespace

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the test class is declared in this source file and not in a header.
QTEST_MAIN(BitButtonTest)

#include "bit_button_test.moc"
