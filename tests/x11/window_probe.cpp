// Helper of the real-X test stage (scripts/x11_tests.sh): where the controls of the main
// window are, and what its lamps show on a screenshot.
//
//   window_probe places
//       one "name x y" line per control the stage clicks: its centre, in pixels from the
//       top-left corner of the window's client area
//   window_probe lamps SCREENSHOT CLIENT_X CLIENT_Y [TEXT]
//       reads the 7 x 102 lamps from a screenshot of the screen whose client area starts at
//       (CLIENT_X, CLIENT_Y) and compares them with the road's result for the window's
//       sample text (or TEXT, ASCII): lamps lit in red where the row patterns hold "1", silver elsewhere.
//       Prints the rows as seen ('1' red, '0' silver, '?' anything else) and exits 0 when
//       they match.
//   window_probe scrolled WIDTH HEIGHT
//       the same for a client area of WIDTH x HEIGHT whose content scrolls: one "name x y"
//       line for each step button with the content scrolled to its right and bottom ends,
//       and, for each scroll bar the content needs, "HBar x y x2 y" or "VBar x y x2 y": the
//       centre of its slider at the start and the far end of its groove
//   window_probe lamps SCREENSHOT CLIENT_X CLIENT_Y WIDTH HEIGHT
//       reads the lamps of such a client area scrolled to its ends; lamps scrolled out of
//       view show as '-' and are not compared
//   window_probe frames SCREENSHOT CLIENT_X CLIENT_Y
//       which of the kind buttons (BitBtn1 to BitBtn6) carry the black default frame on a
//       screenshot of the unscrolled window: one "name frame=0|1 cue=N" line each, N the
//       pixels of the ring just inside the frame that are clearly blue (the style draws its
//       focus cue there in a dark highlight colour; the button's edge is grey)
//
// The layout and the sample text come from the real window, created on Qt's offscreen
// platform; the expected lamps from the text pipeline.

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/input_cleaning.h"
#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_grid.h"
#include "toolkit/memo.h"
#include "ui/Unit1.h"

namespace {

QPoint CentreInClient(const TForm1& form, const QWidget* widget)
{
    return widget->mapTo(&form, widget->rect().center());
}

int Places(const TForm1& form)
{
    QTextStream out(stdout);
    for (const QWidget* widget : std::initializer_list<const QWidget*>{form.Memo1, form.BitBtn1, form.Button2,
                                                                       form.BitBtn3, form.BitBtn6, form.BitBtn2}) {
        const QPoint p = CentreInClient(form, widget);
        out << widget->objectName() << ' ' << p.x() << ' ' << p.y() << '\n';
    }
    return 0;
}

QScrollArea* ScrollBox(const TForm1& form)
{
    return form.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
}

// Lays the window out for a client area of the given size, as shown, with its content
// scrolled to the right and bottom ends; returns the part of the client area that shows it.
QRect ScrollToEnds(TForm1& form, QSize client)
{
    form.show();
    form.resize(client);
    QCoreApplication::processEvents();
    QScrollArea* box = ScrollBox(form);
    for (QScrollBar* bar : {box->horizontalScrollBar(), box->verticalScrollBar()}) bar->setValue(bar->maximum());
    const QWidget* view = box->viewport();
    return QRect(view->mapTo(&form, QPoint(0, 0)), view->size());
}

// For a scroll bar in use: the centre of its slider at the bar's start and its far end.
void PrintBar(QTextStream& out, const TForm1& form, const char* name, QScrollBar* bar)
{
    if (!bar->isVisible() || bar->maximum() <= bar->minimum()) return;
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->minimum();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QPoint from = bar->mapTo(&form, slider.center());
    const QPoint to =
        bar->mapTo(&form, bar->orientation() == Qt::Horizontal ? QPoint(bar->width() - 1, slider.center().y())
                                                               : QPoint(slider.center().x(), bar->height() - 1));
    out << name << ' ' << from.x() << ' ' << from.y() << ' ' << to.x() << ' ' << to.y() << '\n';
}

int Scrolled(TForm1& form, QSize client)
{
    ScrollToEnds(form, client);
    QTextStream out(stdout);
    for (const QWidget* widget : std::initializer_list<const QWidget*>{form.BitBtn1, form.BitBtn2, form.BitBtn4}) {
        const QPoint p = CentreInClient(form, widget);
        out << widget->objectName() << ' ' << p.x() << ' ' << p.y() << '\n';
    }
    // The slider's place at the start does not depend on where the content stands.
    PrintBar(out, form, "HBar", ScrollBox(form)->horizontalScrollBar());
    PrintBar(out, form, "VBar", ScrollBox(form)->verticalScrollBar());
    return 0;
}

int Lamps(const TForm1& form, const QString& path, int clientX, int clientY, const std::string& text, QRect inView = {})
{
    const QImage shot(path);
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 2;
    }
    const led::RowPatterns rows = led::BuildRowPatterns(led::CleanInputText(text));
    const QPoint grid = form.GroupBox2->mapTo(&form, QPoint(0, 0));
    bool same = true;
    int lit = 0;
    for (int r = 1; r <= led::LampGridWidget::Rows; ++r) {
        std::string seen;
        for (int c = 1; c <= led::LampGridWidget::Columns; ++c) {
            const QRect lamp = led::LampGridWidget::lampRectInGroupBox(r, c).translated(grid);
            if (!inView.isNull() && !inView.contains(lamp)) {
                seen += '-';
                continue;
            }
            const QPoint centre = lamp.center() + QPoint(clientX, clientY);
            const QRgb pixel = shot.valid(centre) ? shot.pixel(centre) & 0xFFFFFFu : 0;
            const char shown = pixel == (led::clRed & 0xFFFFFFu)      ? '1'
                               : pixel == (led::clSilver & 0xFFFFFFu) ? '0'
                                                                      : '?';
            const std::string& row = rows[r - 1];
            const char expected = c <= static_cast<int>(row.size()) && row[c - 1] == '1' ? '1' : '0';
            seen += shown;
            same = same && shown == expected;
            lit += expected == '1';
        }
        std::printf("%s\n", seen.c_str());
    }
    if (lit == 0) {
        std::fprintf(stderr, "the sample text lights no lamp; the check would prove nothing\n");
        return 2;
    }
    return same ? 0 : 1;
}

}  // namespace

// The black one-pixel frame round the button, and the blue pixels of the ring inside it.
int Frames(const TForm1& form, const QString& path, int clientX, int clientY)
{
    const QImage shot(path);
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 2;
    }
    QTextStream out(stdout);
    for (const QWidget* button : std::initializer_list<const QWidget*>{form.BitBtn1, form.BitBtn2, form.BitBtn3,
                                                                       form.BitBtn4, form.BitBtn5, form.BitBtn6}) {
        // The offscreen layout may stand a pixel off the real window's: the frame is looked for
        // within two pixels of where the layout puts the button.
        const QRect laid(button->mapTo(&form, QPoint(0, 0)) + QPoint(clientX, clientY), button->size());
        const auto black = [&](int x, int y) { return shot.valid(x, y) && (shot.pixel(x, y) & 0xFFFFFFu) == 0; };
        const auto framedAt = [&](const QRect& r) {
            for (int x = r.left(); x <= r.right(); ++x)
                if (!black(x, r.top()) || !black(x, r.bottom())) return false;
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (!black(r.left(), y) || !black(r.right(), y)) return false;
            return true;
        };
        bool frame = false;
        QRect r = laid;
        for (int dy = -2; dy <= 2 && !frame; ++dy)
            for (int dx = -2; dx <= 2 && !frame; ++dx)
                if (framedAt(laid.translated(dx, dy))) {
                    frame = true;
                    r = laid.translated(dx, dy);
                }
        int cuePixels = 0;
        const QRect ring = r.adjusted(1, 1, -1, -1);
        const auto blue = [&](int x, int y) {
            const QColor c = QColor::fromRgb(shot.valid(x, y) ? shot.pixel(x, y) : 0u);
            return c.blue() > c.red() + 60 ? 1 : 0;
        };
        for (int x = ring.left(); x <= ring.right(); ++x) cuePixels += blue(x, ring.top()) + blue(x, ring.bottom());
        for (int y = ring.top() + 1; y < ring.bottom(); ++y) cuePixels += blue(ring.left(), y) + blue(ring.right(), y);
        out << button->objectName() << " frame=" << (frame ? 1 : 0) << " cue=" << cuePixels << '\n';
    }
    return 0;
}

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TForm1 form;
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("places") && argc == 2) return Places(form);
    if (command == QLatin1String("lamps") && (argc == 5 || argc == 6))
        return Lamps(form, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                     argc == 6 ? std::string(argv[5]) : form.Memo1->text());
    if (command == QLatin1String("frames") && argc == 5)
        return Frames(form, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == QLatin1String("scrolled") && argc == 4)
        return Scrolled(form, QSize(std::atoi(argv[2]), std::atoi(argv[3])));
    if (command == QLatin1String("lamps") && argc == 7) {
        const QRect inView = ScrollToEnds(form, QSize(std::atoi(argv[5]), std::atoi(argv[6])));
        return Lamps(form, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), form.Memo1->text(),
                     inView);
    }
    std::fprintf(
        stderr,
        "usage: %s places | scrolled WIDTH HEIGHT | lamps SCREENSHOT CLIENT_X CLIENT_Y [TEXT | WIDTH HEIGHT] | "
        "frames SCREENSHOT CLIENT_X CLIENT_Y\n",
        argv[0]);
    return 64;
}
