// The window as a Windows user knows it: scroll bar keys and wheel,
// readable disabled fields, visible focus, the plain message box, top-aligned captions and
// what a screen reader is told. Drives the real main window and reads what it shows.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "toolkit/cp1252.h"
#include "toolkit/up_down.h"
#include "ui/Unit1.h"
#include "ui/qt_german.h"
#include "window_test_support.h"

namespace {

// Relative luminance and contrast ratio of two opaque colours, as the common accessibility
// guidelines define them.
double Luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of an area (its most frequent colour) and its darkest pixel: for a field
// or a caption, the paper and the ink.
struct Ink {
    QRgb background = 0;
    QRgb darkest = 0;
    double contrast() const { return Contrast(background, darkest); }
};

Ink ReadInk(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    Ink ink{0, qRgb(255, 255, 255)};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            ++counts[c];
            if (Luminance(c) < Luminance(ink.darkest)) ink.darkest = c;
        }
    ink.background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;
    return ink;
}

// The first row of an image, from the top, with a pixel clearly darker than the image's
// top-left pixel (the background); -1 when there is none.
int FirstInkRow(const QImage& image)
{
    const double paper = Luminance(image.pixel(0, 0) | 0xFF000000u);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Luminance(image.pixel(x, y) | 0xFF000000u) < paper * 0.6) return y;
    return -1;
}

// The application's style, but with the icons that some platform themes put on the
// standard buttons of dialogs.
class IconButtonsStyle : public QProxyStyle {
public:
    IconButtonsStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QString AccessibleText(QWidget* widget, QAccessible::Text which)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(which) : QStringLiteral("<no accessible interface>");
}

// Whether every pixel of the outermost ring of a widget's image is black: the frame by which
// Windows marks the default button.
bool HasDefaultFrame(const QImage& image)
{
    const auto black = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFFu) == 0; };
    for (int x = 0; x < image.width(); ++x)
        if (!black(x, 0) || !black(x, image.height() - 1)) return false;
    for (int y = 0; y < image.height(); ++y)
        if (!black(0, y) || !black(image.width() - 1, y)) return false;
    return true;
}

}  // namespace

class LookTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;

    void Clean() { QTest::mouseClick(form->BitBtn1, Qt::LeftButton); }
    void Generate() { QTest::mouseClick(form->BitBtn2, Qt::LeftButton); }
    void Transfer() { QTest::mouseClick(form->BitBtn4, Qt::LeftButton); }
    void Reset() { QTest::mouseClick(form->BitBtn6, Qt::LeftButton); }
    void SetMemo1(const QString& text) { form->Memo1->setText(led::ToWindows1252(text)); }
    QString LampDescription() const { return AccessibleText(LampGrid, QAccessible::Description); }

    // Walks the road up to the given step: 0 start, 1 clean, 2 generate, 3 transfer.
    void WalkTo(int step)
    {
        if (step >= 1) Clean();
        if (step >= 2) Generate();
        if (step >= 3) Transfer();
    }

private slots:
    void initTestCase()
    {
        led::InstallGermanQtStrings(*QCoreApplication::instance());
        // A caret that does not blink: a memo's focus cue is the same in every grab.
        QApplication::setCursorFlashTime(0);
    }

    void init() { ShowFreshForm(form); }
    void cleanup() { form.reset(); }

    // Keys on the focused scroll bar move it as on Windows, one step at a time, and every
    // change reaches ScrollBar1Change (the timer's interval follows the position).
    void scrollBarKeys_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Right raises") << 500 << int(Qt::Key_Right) << 501;
        QTest::newRow("Down raises") << 500 << int(Qt::Key_Down) << 501;
        QTest::newRow("Page Down raises by 1") << 500 << int(Qt::Key_PageDown) << 501;
        QTest::newRow("Left lowers") << 500 << int(Qt::Key_Left) << 499;
        QTest::newRow("Up lowers") << 500 << int(Qt::Key_Up) << 499;
        QTest::newRow("Page Up lowers by 1") << 500 << int(Qt::Key_PageUp) << 499;
        QTest::newRow("Home goes to 10") << 500 << int(Qt::Key_Home) << 10;
        QTest::newRow("End goes to 1000") << 500 << int(Qt::Key_End) << 1000;
        QTest::newRow("Right from the start") << 10 << int(Qt::Key_Right) << 11;
        QTest::newRow("Left stops at 10") << 10 << int(Qt::Key_Left) << 10;
        QTest::newRow("Page Up stops at 10") << 10 << int(Qt::Key_PageUp) << 10;
        QTest::newRow("Right stops at 1000") << 1000 << int(Qt::Key_Right) << 1000;
        QTest::newRow("Page Down stops at 1000") << 1000 << int(Qt::Key_PageDown) << 1000;
        QTest::newRow("Down from 999 to the end") << 999 << int(Qt::Key_Down) << 1000;
    }

    void scrollBarKeys()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        QScrollBar* bar = form->ScrollBar1;
        bar->setValue(start);
        bar->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), bar);
        form->Timer1->setInterval(1);  // so that a change of the position shows
        QTest::keyClick(bar, Qt::Key(key));
        QCOMPARE(bar->value(), expected);
        QCOMPARE(form->Timer1->interval(), expected == start ? 1 : expected);
    }

    // The wheel turns the bar as on Windows: towards the user (down) raises it, away lowers
    // it; a wheel tilted to the right raises it too. One notch is one step.
    void scrollBarWheel_data()
    {
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<int>("expected");
        QTest::newRow("down raises") << QPoint(0, -120) << 501;
        QTest::newRow("up lowers") << QPoint(0, 120) << 499;
        QTest::newRow("tilt right raises") << QPoint(-120, 0) << 501;
        QTest::newRow("tilt left lowers") << QPoint(120, 0) << 499;
    }

    void scrollBarWheel()
    {
        QFETCH(QPoint, angleDelta);
        QFETCH(int, expected);
        QScrollBar* bar = form->ScrollBar1;
        bar->setValue(500);
        const QPointF at = QRectF(bar->rect()).center();
        QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        QCOMPARE(bar->value(), expected);
        QCOMPARE(form->Timer1->interval(), expected);
    }

    // The two disabled fields and a greyed caption are readable: read from the pixels, the
    // text against its background reaches 4.5:1 in a field and 3:1 on a button, and is still
    // a grey on a grey field, so it looks disabled.
    void disabledTextContrast_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("minimum");
        QTest::newRow("Edit1, 498") << "Edit1" << 0 << 4.5;
        QTest::newRow("Edit2, Rot") << "Edit2" << 0 << 4.5;
        QTest::newRow("Button1 after the transfer") << "Button1" << 3 << 3.0;
        QTest::newRow("BitBtn2 at start") << "BitBtn2" << 0 << 3.0;
    }

    void disabledTextContrast()
    {
        QFETCH(QString, control);
        QFETCH(int, step);
        QFETCH(double, minimum);
        WalkTo(step);
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget);
        QVERIFY(!widget->isEnabled());
        const QImage image = widget->grab().toImage();
        // Inside the frame; on a bit button only the caption, right of the glyph.
        QRect area = widget->rect().adjusted(3, 3, -3, -3);
        if (auto* button = qobject_cast<QPushButton*>(widget); button && !button->icon().isNull()) {
            const QString caption = QString(button->text()).remove(QLatin1Char('&'));
            const int textWidth = button->fontMetrics().horizontalAdvance(caption);
            const int left =
                (widget->width() - textWidth - button->iconSize().width() - 4) / 2 + button->iconSize().width() + 2;
            area.setLeft(left);
        }
        const Ink ink = ReadInk(image, area);
        qInfo("%s: text %s on %s, %.2f:1", qPrintable(control), qPrintable(QColor(ink.darkest).name()),
              qPrintable(QColor(ink.background).name()), ink.contrast());
        QVERIFY2(ink.contrast() >= minimum,
                 qPrintable(QStringLiteral("text %1 on %2: %3:1")
                                .arg(QColor(ink.darkest).name(), QColor(ink.background).name())
                                .arg(ink.contrast(), 0, 'f', 2)));
        // Still disabled to the eye: grey ink, not the full black of enabled text.
        QVERIFY2(ink.contrast() < 8.0, qPrintable(QString::number(ink.contrast())));
        if (qobject_cast<QLineEdit*>(widget))
            QVERIFY2(ink.background != qRgb(255, 255, 255), "a disabled field is not white");
    }

    // Every control in the tab order looks different with the focus than without it.
    void focusCue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("step");
        QTest::newRow("BitBtn1") << "BitBtn1" << 0;
        QTest::newRow("BitBtn2") << "BitBtn2" << 1;
        QTest::newRow("BitBtn3") << "BitBtn3" << 0;
        QTest::newRow("Memo1") << "Memo1" << 0;
        QTest::newRow("BitBtn4") << "BitBtn4" << 2;
        QTest::newRow("BitBtn5") << "BitBtn5" << 3;
        QTest::newRow("UpDown1") << "UpDown1" << 0;
        QTest::newRow("ScrollBar1") << "ScrollBar1" << 0;
        QTest::newRow("ScrollBar1 at 1000") << "ScrollBar1" << 0;
        QTest::newRow("Button1") << "Button1" << 0;
        QTest::newRow("BitBtn6") << "BitBtn6" << 1;
        QTest::newRow("Button2") << "Button2" << 0;
    }

    void focusCue()
    {
        QFETCH(QString, control);
        QFETCH(int, step);
        WalkTo(step);
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget);
        QVERIFY(widget->isEnabled());
        if (QByteArray(QTest::currentDataTag()).endsWith("1000")) form->ScrollBar1->setValue(1000);
        // The keyboard in use: one Tab, then the focus on a control that is always enabled.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* elsewhere = widget == form->Button2 ? static_cast<QWidget*>(form->BitBtn3) : form->Button2;
        elsewhere->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
        const QImage without = widget->grab().toImage();
        // Tab on until the focus reaches the control.
        for (int i = 0; i < 20 && QApplication::focusWidget() != widget; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), widget);
        const QImage with = widget->grab().toImage();
        QVERIFY2(with != without, "no focus cue");
        // The cue must be seen, not just be a few pixels a level or two apart.
        int changed = 0;
        double strongest = 1.0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QRgb a = with.pixel(x, y) | 0xFF000000u, b = without.pixel(x, y) | 0xFF000000u;
                if (a == b) continue;
                ++changed;
                strongest = std::max(strongest, Contrast(a, b));
            }
        qInfo("%s: %d pixels changed, strongest change %.2f:1", qPrintable(control), changed, strongest);
        QVERIFY2(changed >= 8 && strongest >= 1.5,
                 qPrintable(QStringLiteral("%1 pixels changed, at most %2:1").arg(changed).arg(strongest)));
    }

    // The button Enter clicks carries the black frame, and no other button: the focused push
    // button while a push button has the focus (a click gives it the focus), otherwise the
    // open step of clean, generate and transfer, and none when neither. "focus:NAME" gives
    // the control the focus without a click.
    void defaultFrameAlongTheRoad_data()
    {
        QTest::addColumn<QStringList>("road");
        QTest::addColumn<QString>("framed");
        QTest::newRow("start-up") << QStringList{} << "BitBtn1";
        QTest::newRow("clean") << QStringList{"BitBtn1"} << "BitBtn2";
        QTest::newRow("generate") << QStringList{"BitBtn1", "BitBtn2"} << "BitBtn4";
        QTest::newRow("transfer") << QStringList{"BitBtn1", "BitBtn2", "BitBtn4"} << "BitBtn5";
        QTest::newRow("transfer, focus in Memo1") << QStringList{"BitBtn1", "BitBtn2", "BitBtn4", "focus:Memo1"} << "";
        QTest::newRow("start, focus on to the spinner")
            << QStringList{"BitBtn1", "BitBtn2", "BitBtn4", "BitBtn5"} << "";
        QTest::newRow("reset after start")
            << QStringList{"BitBtn1", "BitBtn2", "BitBtn4", "BitBtn5", "BitBtn6"} << "BitBtn1";
        QTest::newRow("reset after clean") << QStringList{"BitBtn1", "BitBtn6"} << "BitBtn1";
        QTest::newRow("clean of an empty text") << QStringList{"Button2", "BitBtn1"} << "BitBtn2";
        QTest::newRow("Button2 after generate") << QStringList{"BitBtn1", "BitBtn2", "Button2"} << "Button2";
        QTest::newRow("Button2, then focus in Memo1")
            << QStringList{"BitBtn1", "BitBtn2", "Button2", "focus:Memo1"} << "BitBtn4";
        QTest::newRow("focus on Schließen") << QStringList{"focus:BitBtn3"} << "BitBtn3";
        QTest::newRow("focus on the lamps") << QStringList{"focus:LampGrid"} << "BitBtn1";
    }

    void defaultFrameAlongTheRoad()
    {
        QFETCH(QStringList, road);
        QFETCH(QString, framed);
        // The "Achtung" box of an empty text is closed as soon as it opens.
        WhenModalOpens(form.get(), [](QWidget* modal) { modal->close(); });
        for (const QString& name : road) {
            if (name.startsWith(QLatin1String("focus:"))) {
                auto* control = form->findChild<QWidget*>(name.mid(6));
                QVERIFY(control);
                control->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(control->hasFocus());
                continue;
            }
            auto* button = form->findChild<QPushButton*>(name);
            QVERIFY(button && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QStringList seen;
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            if (HasDefaultFrame(button->grab().toImage())) seen << button->objectName();
            const bool isDefault = button->isDefault();
            QCOMPARE(isDefault, button->objectName() == framed);
            // Screen readers are told too.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            QCOMPARE(bool(accessible->state().defaultButton), isDefault);
        }
        // The kind buttons draw the black frame; the plain buttons (Button1, Button2) show
        // the style's own mark of a default button.
        const bool black = !framed.isEmpty() && qobject_cast<led::BitBtn*>(form->findChild<QWidget*>(framed));
        QCOMPARE(seen, black ? QStringList{framed} : QStringList{});
    }

    // The message box of the empty input has a plain OK button, no icon on it.
    void messageBoxButtonWithoutIcon()
    {
        // As on a desktop whose theme puts icons on dialog buttons (the X11 default).
        QApplication::setStyle(new IconButtonsStyle);
        const auto restore = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
        form->Memo1->clear();
        bool seen = false;
        bool iconless = false;
        QString caption;
        WhenModalOpens(form.get(), [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen = true;
                const QList<QAbstractButton*> buttons = box->buttons();
                if (buttons.size() == 1) {
                    iconless = buttons[0]->icon().isNull();
                    caption = buttons[0]->text();
                }
                QCOMPARE(box->icon(), QMessageBox::NoIcon);
                QCOMPARE(box->windowTitle(), QStringLiteral("Achtung"));
            }
            modal->close();
        });
        Clean();
        QVERIFY(seen);
        QCOMPARE(caption, QStringLiteral("OK"));
        QVERIFY2(iconless, "the OK button carries an icon");
    }

    // A caption's text starts at the top of its box, as a top-aligned caption drawn with the
    // same font does; its box keeps its designed place and at least its designed size.
    void captionsTopAligned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("designed");
        QTest::newRow("Label1") << "Label1" << QRect(8, 24, 122, 13);
        QTest::newRow("Label2") << "Label2" << QRect(8, 168, 77, 13);
        QTest::newRow("StaticText1") << "StaticText1" << QRect(1216, 224, 123, 17);
        QTest::newRow("StaticText2") << "StaticText2" << QRect(1216, 240, 115, 17);
        QTest::newRow("StaticText3") << "StaticText3" << QRect(960, 24, 109, 17);
        QTest::newRow("StaticText4") << "StaticText4" << QRect(18, 16, 71, 17);
        QTest::newRow("StaticText5") << "StaticText5" << QRect(14, 64, 163, 17);
        QTest::newRow("StaticText6") << "StaticText6" << QRect(17, 120, 16, 17);
        QTest::newRow("StaticText7") << "StaticText7" << QRect(181, 128, 28, 17);
        QTest::newRow("StaticText8") << "StaticText8" << QRect(1080, 24, 46, 17);
    }

    void captionsTopAligned()
    {
        QFETCH(QString, control);
        QFETCH(QRect, designed);
        auto* label = form->findChild<QLabel*>(control);
        QVERIFY(label);
        QCOMPARE(label->pos(), designed.topLeft());
        QVERIFY(label->width() >= designed.width() && label->height() >= designed.height());

        // The same text, top-aligned in a box of the same size with the same font.
        QImage reference(label->size(), QImage::Format_RGB32);
        reference.fill(Qt::white);
        {
            QPainter painter(&reference);
            painter.setFont(label->font());
            painter.setPen(Qt::black);
            painter.drawText(QRect(QPoint(0, 0), label->size()), Qt::AlignLeft | Qt::AlignTop, label->text());
        }
        const int expected = FirstInkRow(reference);
        QVERIFY(expected >= 0);
        const int seen = FirstInkRow(label->grab().toImage());
        QCOMPARE(seen, expected);
    }

    // What a screen reader says for each control: its caption without the access key's
    // ampersand, or for a control without a caption the caption beside it; no two controls
    // that take the focus or show a value share a name.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const auto row = [](const char* control, const char* name) {
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(name);
        };
        row("GroupBox1", "35 DOT LED-Lauflicht Eingabe");
        row("GroupBox2", "Lauflicht");
        row("GroupBox3", "Eingabe-Parameter");
        row("Label1", "Unbereinigter Eingabetext");
        row("Label2", "Bereinigter Text:");
        row("BitBtn1", "Eingabetext bereinigen");
        row("BitBtn2", "35 dot Matrix generieren");
        row("BitBtn3", "Schließen");
        row("BitBtn4", "Text eintragen");
        row("BitBtn5", "Lauflicht starten");
        row("BitBtn6", "Wiederholen");
        row("Button1", "Test LED-Reihe");
        row("Button2", "Eingabetext löschen");
        row("Memo1", "Unbereinigter Eingabetext");
        row("Memo2", "Bereinigter Text");
        row("Edit1", "derzeit maximal mögliche Anzahl Eingabezeichen");
        row("Edit2", "LED-Farbe");
        row("UpDown1", "LED-Farbwahl");
        row("ScrollBar1", "Lauflicht-Taktzeit in Millisekunden");
        row("StaticText1", "derzeit maximal mögliche ");
        row("StaticText2", "Anzahl Eingabezeichen");
        row("StaticText3", "Aktueller Arbeitsstand:");
        row("StaticText4", "LED-Farbwahl");
        row("StaticText5", "Lauflicht-Taktzeit in Millisekunden");
        row("StaticText6", "10");
        row("StaticText7", "1000");
        row("StaticText8", "5.6.2019");
    }

    void accessibleNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(AccessibleText(widget, QAccessible::Name), name);
    }

    // The roles a screen reader goes by: the window is the one window, Panel1 and the group
    // boxes are panels (Qt offers a plain frame as a border, which reaches a screen reader as
    // a second window), the spinner a spin button.
    void accessibleRoles_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::newRow("TForm1") << "" << int(QAccessible::Window);
        QTest::newRow("Panel1") << "Panel1" << int(QAccessible::Pane);
        QTest::newRow("GroupBox1") << "GroupBox1" << int(QAccessible::Grouping);
        QTest::newRow("GroupBox2") << "GroupBox2" << int(QAccessible::Grouping);
        QTest::newRow("GroupBox3") << "GroupBox3" << int(QAccessible::Grouping);
        QTest::newRow("UpDown1") << "UpDown1" << int(QAccessible::SpinBox);
        QTest::newRow("Memo2") << "Memo2" << int(QAccessible::EditableText);
    }

    void accessibleRoles()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QWidget* widget = control.isEmpty() ? form.get() : form->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        if (control.isEmpty()) QCOMPARE(accessible->text(QAccessible::Name), form->windowTitle());
    }

    // The spinner's value reads as the colour Edit2 shows, also at 5, which chooses none.
    void spinnerValueIsTheColour()
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form->UpDown1);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Rot"));
        const QRect up(0, 0, form->UpDown1->width(), form->UpDown1->height() / 2 - 2);
        const char* names[] = {"Grün", "Blau", "Gelb", "Gelb"};
        for (const char* name : names) {
            QTest::mouseClick(form->UpDown1, Qt::LeftButton, {}, up.center());
            QCOMPARE(accessible->text(QAccessible::Value), form->Edit2->text());
            QCOMPARE(accessible->text(QAccessible::Value), QString::fromUtf8(name));
        }
        QCOMPARE(accessible->valueInterface()->currentValue().toInt(), 5);
    }

    // The lamp grid is named and says in words what it shows, after each step of the road.
    void lampGridDescriptionAlongTheRoad()
    {
        QVERIFY(LampGrid);
        QCOMPARE(AccessibleText(LampGrid, QAccessible::Name), QStringLiteral("Lauflicht"));
        QCOMPARE(LampDescription(), QString());
        Clean();
        QCOMPARE(LampDescription(), QString());
        Generate();
        QCOMPARE(LampDescription(), QString());
        Transfer();
        // The first 17 cells of the sample text; ü has no glyph and adds no cell.
        QCOMPARE(LampDescription(), QStringLiteral("\"\"Wer frh mit klei\" in Rot"));
        // Lamps already lit keep their colour, and so does the description.
        const QRect up(0, 0, form->UpDown1->width(), form->UpDown1->height() / 2 - 2);
        QTest::mouseClick(form->UpDown1, Qt::LeftButton, {}, up.center());
        QCOMPARE(form->Edit2->text(), QString::fromUtf8("Grün"));
        QCOMPARE(LampDescription(), QStringLiteral("\"\"Wer frh mit klei\" in Rot"));
        QTest::mouseClick(form->BitBtn5, Qt::LeftButton);
        QCOMPARE(LampDescription(), QStringLiteral("\"\"Wer frh mit klei\" in Rot"));
        Reset();
        QCOMPARE(LampDescription(), QString());

        // Lamps lit by the test sweep (in green, the spinner's colour since above) show no
        // characters: the description counts the columns, once the reset's change is two
        // seconds old.
        std::int64_t now = 0;
        form->RunningLight1->setClock([&now] { return now; });
        form->Button1Click();
        for (int i = 0; i < 20; ++i) form->Timer1Timer();
        QCOMPARE(LampDescription(), QString());
        now = 2'100'000'000;
        form->Timer1Timer();
        QCOMPARE(LampDescription(), QString::fromUtf8("21 von 102 Spalten leuchten in Grün"));
        // The end of the sweep is told at once.
        while (form->Timer1->enabled()) form->Timer1Timer();
        QCOMPARE(LampDescription(), QString::fromUtf8("Alle 714 Lampen leuchten in Grün"));

        // A second road in green: the last character is not rendered.
        SetMemo1(QString::fromUtf8("Grüße an 5 € !"));
        WalkTo(3);
        QCOMPARE(LampDescription(), QString::fromUtf8("\"Gre an 5 €\" in Grün"));
        Reset();
        QCOMPARE(LampDescription(), QString());

        // Only characters without glyphs, or only blank cells: every lamp is off.
        SetMemo1(QString::fromUtf8("üxyzß!"));
        WalkTo(3);
        QCOMPARE(LampDescription(), QString());
        Reset();
        SetMemo1(QStringLiteral("   ."));
        WalkTo(3);
        QCOMPARE(LampDescription(), QString());
        form->Timer1->setEnabled(false);
        form->RunningLight1->setClock(nullptr);
    }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
