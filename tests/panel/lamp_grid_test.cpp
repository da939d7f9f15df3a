#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPen>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"
#include "panel/colors.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "panel/running_light.h"
#include "support/event_wait.h"
#include "support/group_box2.h"
#include "support/pixels.h"

using led::LampColors;
using led::LampGridWidget;
using ledtest::GroupBox2;
using ledtest::Render;

namespace {

// Every device pixel that covers logical pixel (x, y).
template <typename Check>
void ForEachDevicePixel(const QImage& image, int x, int y, Check check)
{
    const int dpr = qRound(image.devicePixelRatio());
    for (int dy = 0; dy < dpr; ++dy)
        for (int dx = 0; dx < dpr; ++dx) check(image.pixel(x * dpr + dx, y * dpr + dy));
}

bool LogicalPixelIs(const QImage& image, int x, int y, QRgb color)
{
    bool all = true;
    ForEachDevicePixel(image, x, y, [&](QRgb pixel) { all = all && pixel == color; });
    return all;
}

bool LogicalPixelIsDark(const QImage& image, int x, int y)
{
    bool all = true;
    ForEachDevicePixel(image, x, y, [&](QRgb pixel) { all = all && qGray(pixel) < 80; });
    return all;
}

// Records the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    QList<QRegion> regions;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) regions << static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

enum class Change { OneLamp, SameColour, Transfer, OneColumn, Reset };

// What the grid's parent shows behind it.
enum class Backdrop { SkyBlue, SkyBlueThenYellow, Gradient, NoFill };

// How the grid's parent changes its background while it is shown.
enum class ParentChange { PaletteToYellow, PaletteToGradient, StopsFilling, StopsAndStartsFilling, NewStyle };

// A running light's frames: each step moves a text of lit and dark columns by one column,
// so that lamps change all over the grid.
LampColors RunningFrame(std::uint64_t step, QRgb color = led::clRed)
{
    led::RowPatterns patterns;
    for (int row = 0; row < LampColors::Rows; ++row)
        for (int column = 0; column < 60; ++column)
            patterns[static_cast<std::size_t>(row)] += (row * 5 + column * 3) % 7 < 3 ? '1' : '0';
    return led::RunningLightFrame(patterns, step, color);
}

// The window's pixels as they stand in its backing store, painted piece by piece as the
// changes came, rather than rendered afresh. The offscreen platform hands out the window's
// width and height in device pixels from its top-left corner, all of it at a ratio of 1.
QImage ShownPixels(QWidget& window)
{
    return window.screen()
        ->grabWindow(window.winId(), 0, 0, window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Puts the box where the window holds the lamps' group box, filled sky blue as that box is.
void PlaceSkyBlue(QWidget* box)
{
    box->setGeometry(16, 16, 1369, 145);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(led::clSkyBlue));
    box->setPalette(palette);
    box->setAutoFillBackground(true);
}

// The lamps drawn directly, each a 1-pixel black pen on its 12 x 12 square less half a pixel
// on each side, onto a copy of the given background.
QImage DrawnLamps(const QImage& background, const LampColors& colors)
{
    QImage drawn = background.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.0));
    for (int row = 1; row <= LampColors::Rows; ++row) {
        for (int column = 1; column <= LampColors::Columns; ++column) {
            const QRect box = LampGridWidget::lampRectInGroupBox(row, column);
            painter.setBrush(QColor(colors.at(row, column)));
            painter.drawEllipse(QRectF(box.x() + 0.5, box.y() + 0.5, 11, 11));
        }
    }
    return drawn;
}

// The largest channel difference between two images over the device pixels wholly inside
// the grid widget (Qt clips a child widget to those), and where it is.
int WorstDifference(const QImage& image, const QImage& drawn, const QWidget& grid, qreal dpr, QPoint& where)
{
    const QRectF widget(QPointF(LampGridWidget::Left, LampGridWidget::Top) * dpr, QSizeF(grid.size()) * dpr);
    const QRect inside(
        QPoint(static_cast<int>(std::ceil(widget.left())), static_cast<int>(std::ceil(widget.top()))),
        QPoint(static_cast<int>(std::floor(widget.right())) - 1, static_cast<int>(std::floor(widget.bottom())) - 1));
    int worst = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (d > worst) {
                worst = d;
                where = QPoint(x, y);
            }
        }
    }
    return worst;
}

}  // namespace

// How the last frame of a running light's steps comes.
enum class Last { Step, InBlue, WithALampOfItsOwn };

// What happens to the window between two steps of a running light.
enum class Disturbance {
    WindowResized,
    ScrolledThereAndBack,
    Scrolled,
    PaletteChanged,
    WidgetAbove,
    WidgetAboveThenGone,
    HiddenAndShown,
    GrabbedElsewhere
};

namespace {

// Shows `frame` on the grid and waits until the grid has painted; `paints` records its paints.
bool ShowAndWait(LampGridWidget& grid, const LampColors& frame, const PaintRecorder& paints)
{
    const qsizetype before = paints.regions.size();
    grid.setLampColors(frame);
    return QTest::qWaitFor([&] { return paints.regions.size() > before; }, 30000);
}

}  // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Last)
Q_DECLARE_METATYPE(Disturbance)
Q_DECLARE_METATYPE(Backdrop)
Q_DECLARE_METATYPE(ParentChange)

class LampGridTest : public QObject {
    Q_OBJECT
private slots:
    void lampCircleGeometry_data();
    void lampCircleGeometry();
    void everyLampCentreShowsItsColour_data();
    void everyLampCentreShowsItsColour();
    void nothingPaintedOutsideTheCircles_data();
    void nothingPaintedOutsideTheCircles();
    void colourModel();
    void sameAsDrawnAtEachScaleInTurn_data();
    void sameAsDrawnAtEachScaleInTurn();
    void repaintsOnlyWhatChanged_data();
    void repaintsOnlyWhatChanged();
    void sameAsDrawnOnEachBackground_data();
    void sameAsDrawnOnEachBackground();
    void runningLightStepRepaintsNothingBehindTheGrid_data();
    void runningLightStepRepaintsNothingBehindTheGrid();
    void followsTheParentsBackgroundWhileShown_data();
    void followsTheParentsBackgroundWhileShown();
    void runningStepPaintsOnlyTheColumnsComingIn_data();
    void runningStepPaintsOnlyTheColumnsComingIn();
    void runningLightShownAsRendered_data();
    void runningLightShownAsRendered();
    void runningLightShownAsRenderedAfterADisturbance_data();
    void runningLightShownAsRenderedAfterADisturbance();
};

void LampGridTest::lampCircleGeometry_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    for (const qreal dpr : {1.0, 2.0}) {
        const QByteArray scale = "@" + QByteArray::number(dpr);
        QTest::newRow("first lamp" + scale) << dpr << 1 << 1 << 18 << 26;
        QTest::newRow("top right" + scale) << dpr << 1 << 102 << 1331 << 26;
        QTest::newRow("bottom left" + scale) << dpr << 7 << 1 << 18 << 104;
        QTest::newRow("middle" + scale) << dpr << 4 << 50 << 655 << 65;
        QTest::newRow("last lamp" + scale) << dpr << 7 << 102 << 1331 << 104;
    }
}

void LampGridTest::lampCircleGeometry()
{
    QFETCH(qreal, dpr);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, left);
    QFETCH(int, top);

    GroupBox2 stage;
    QCOMPARE(LampGridWidget::lampRectInGroupBox(row, column), QRect(left, top, 12, 12));
    stage.grid->setLampColors(LampColors(led::clRed));
    const QImage image = Render(*stage.box, dpr);
    const int right = left + 11;
    const int bottom = top + 11;

    // The centre 2 x 2 pixels are exactly the fill colour.
    for (int y = top + 5; y <= top + 6; ++y)
        for (int x = left + 5; x <= left + 6; ++x) QVERIFY(LogicalPixelIs(image, x, y, led::clRed));
    // The black outline reaches the four edges of the 12 x 12 square ...
    QVERIFY(LogicalPixelIsDark(image, left, top + 5));
    QVERIFY(LogicalPixelIsDark(image, right, top + 6));
    QVERIFY(LogicalPixelIsDark(image, left + 5, top));
    QVERIFY(LogicalPixelIsDark(image, left + 6, bottom));
    // ... and not beyond them.
    QVERIFY(LogicalPixelIs(image, left - 1, top + 5, led::clSkyBlue));
    QVERIFY(LogicalPixelIs(image, right + 1, top + 6, led::clSkyBlue));
    QVERIFY(LogicalPixelIs(image, left + 5, top - 1, led::clSkyBlue));
    QVERIFY(LogicalPixelIs(image, left + 6, bottom + 1, led::clSkyBlue));
    // A circle leaves the corners of its square to the background.
    QVERIFY(LogicalPixelIs(image, left, top, led::clSkyBlue));
    QVERIFY(LogicalPixelIs(image, right, top, led::clSkyBlue));
    QVERIFY(LogicalPixelIs(image, left, bottom, led::clSkyBlue));
    QVERIFY(LogicalPixelIs(image, right, bottom, led::clSkyBlue));
}

void LampGridTest::everyLampCentreShowsItsColour_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("@1") << 1.0;
    QTest::newRow("@1.25") << 1.25;
    QTest::newRow("@1.5") << 1.5;
    QTest::newRow("@1.75") << 1.75;
    QTest::newRow("@2") << 2.0;
}

void LampGridTest::everyLampCentreShowsItsColour()
{
    QFETCH(qreal, dpr);
    // A colour of its own for every lamp shows that each lamp is painted at its address.
    const auto colourOf = [](int row, int column) { return qRgb(row * 30, column * 2, 0x55); };
    LampColors colors;
    for (int row = 1; row <= LampColors::Rows; ++row)
        for (int column = 1; column <= LampColors::Columns; ++column) colors.set(row, column, colourOf(row, column));

    GroupBox2 stage;
    stage.grid->setLampColors(colors);
    const QImage image = Render(*stage.box, dpr);
    for (int row = 1; row <= LampColors::Rows; ++row) {
        for (int column = 1; column <= LampColors::Columns; ++column) {
            // The device pixels that lie wholly inside the centre 2 x 2 pixels of the lamp.
            const QRect box = LampGridWidget::lampRectInGroupBox(row, column);
            const int first = static_cast<int>(std::ceil((box.left() + 5) * dpr));
            const int last = static_cast<int>(std::floor((box.left() + 7) * dpr)) - 1;
            const int firstY = static_cast<int>(std::ceil((box.top() + 5) * dpr));
            const int lastY = static_cast<int>(std::floor((box.top() + 7) * dpr)) - 1;
            // At 1.25 a 2-pixel centre may hold only one whole device pixel across.
            const int atLeast = dpr == 1.25 ? 1 : 2;
            QVERIFY(last - first + 1 >= atLeast && lastY - firstY + 1 >= atLeast);
            for (int y = firstY; y <= lastY; ++y)
                for (int x = first; x <= last; ++x)
                    QVERIFY2(image.pixel(x, y) == colourOf(row, column),
                             qPrintable(QStringLiteral("lamp %1,%2").arg(row).arg(column)));
        }
    }
}

void LampGridTest::nothingPaintedOutsideTheCircles_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QRgb>("fill");
    QTest::newRow("off@1") << 1.0 << led::LampOffColor;
    QTest::newRow("off@2") << 2.0 << led::LampOffColor;
    QTest::newRow("lit@1") << 1.0 << led::clYellow;
    QTest::newRow("lit@2") << 2.0 << led::clYellow;
    QTest::newRow("lit@1.5") << 1.5 << led::clYellow;
    QTest::newRow("off@1.5") << 1.5 << led::LampOffColor;
}

void LampGridTest::nothingPaintedOutsideTheCircles()
{
    QFETCH(qreal, dpr);
    QFETCH(QRgb, fill);
    GroupBox2 stage;
    stage.grid->setLampColors(LampColors(fill));
    const QImage image = Render(*stage.box, dpr);

    // Every device pixel that lies wholly outside the nearest lamp's circle (outer radius 6
    // around the square's centre) shows the background: the gaps between lamps, the margins
    // around the lit area and the corners of each lamp's square.
    const double halfDiagonal = std::sqrt(0.5) / dpr;
    int checked = 0;
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            const double x = (px + 0.5) / dpr;
            const double y = (py + 0.5) / dpr;
            const int column = std::clamp(static_cast<int>(std::floor((x - 18) / 13)) + 1, 1, 102);
            const int row = std::clamp(static_cast<int>(std::floor((y - 26) / 13)) + 1, 1, 7);
            const QRect box = LampGridWidget::lampRectInGroupBox(row, column);
            const double distance = std::hypot(x - (box.left() + 6), y - (box.top() + 6));
            if (distance - halfDiagonal <= 6.0) continue;
            ++checked;
            if (image.pixel(px, py) != led::clSkyBlue)
                QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 is painted").arg(px).arg(py)));
        }
    }
    QVERIFY(checked > image.width() * image.height() / 3);
}

void LampGridTest::sameAsDrawnAtEachScaleInTurn_data()
{
    QTest::addColumn<QList<qreal>>("ratios");
    QTest::newRow("1 then 2") << QList<qreal>{1.0, 2.0};
    QTest::newRow("2 then 1") << QList<qreal>{2.0, 1.0};
    QTest::newRow("1.5 then 1.25, 1.75 and 1") << QList<qreal>{1.5, 1.25, 1.75, 1.0};
    QTest::newRow("1 then 1.5, 3 and 1.5") << QList<qreal>{1.0, 1.5, 3.0, 1.5};
}

void LampGridTest::sameAsDrawnAtEachScaleInTurn()
{
    QFETCH(QList<qreal>, ratios);
    // One widget rendered at several ratios in turn, so that whatever it keeps from one
    // render meets the next; each render must match the circles drawn directly at that
    // ratio: a 1-pixel black pen on the 12 x 12 square less half a pixel on each side.
    const QRgb palette[] = {led::clRed, led::LampOffColor, led::clBlue, led::clYellow};
    LampColors colors;
    for (int row = 1; row <= LampColors::Rows; ++row)
        for (int column = 1; column <= LampColors::Columns; ++column)
            colors.set(row, column, palette[(row + column / 2) % 4]);  // neighbours share a colour
    GroupBox2 stage;
    stage.grid->setLampColors(colors);
    for (const qreal dpr : ratios) {
        const QImage image = Render(*stage.box, dpr);
        QImage background(image.size(), QImage::Format_ARGB32);
        background.setDevicePixelRatio(dpr);
        background.fill(QColor(led::clSkyBlue));
        // Copying a drawn lamp blends its antialiased edge in two steps rather than one,
        // which may round a channel differently by a small amount.
        QPoint where;
        const int worst = WorstDifference(image, DrawnLamps(background, colors), *stage.grid, dpr, where);
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("@%1: device pixel %2,%3 differs by %4")
                                            .arg(dpr)
                                            .arg(where.x())
                                            .arg(where.y())
                                            .arg(worst)));
    }
}

void LampGridTest::colourModel()
{
    LampGridWidget grid;
    QCOMPARE(grid.lampColors(), LampColors(led::LampOffColor));
    QCOMPARE(grid.sizeHint(), QSize(1325, 90));
    grid.setLampColor(2, 3, led::clBlue);
    QCOMPARE(grid.lampColor(2, 3), led::clBlue);
    QCOMPARE(grid.lampColor(3, 2), led::LampOffColor);
    // Addresses outside the grid are ignored.
    for (const QPoint address : {QPoint(0, 1), QPoint(103, 1), QPoint(1, 0), QPoint(1, 8)}) {
        grid.setLampColor(address.y(), address.x(), led::clRed);
        QCOMPARE(grid.lampColor(address.y(), address.x()), QRgb(0));
    }
    LampColors expected(led::LampOffColor);
    expected.set(2, 3, led::clBlue);
    QCOMPARE(grid.lampColors(), expected);
}

void LampGridTest::repaintsOnlyWhatChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("paintEvents");
    QTest::addColumn<QRegion>("expectedRegion");
    const QRect lamp = LampGridWidget::lampRectInWidget(3, 5);
    const QRect all = QRect(QPoint(0, 0), QSize(1325, 90));
    QTest::newRow("one lamp") << Change::OneLamp << 1 << QRegion(lamp);
    QTest::newRow("same colour") << Change::SameColour << 0 << QRegion();
    QTest::newRow("transfer of 714 lamps") << Change::Transfer << 1 << QRegion(all);
    QRegion column;
    for (int row = 1; row <= LampGridWidget::Rows; ++row) column += LampGridWidget::lampRectInWidget(row, 5);
    QTest::newRow("one column") << Change::OneColumn << 1 << column;
    QTest::newRow("reset of unlit lamps") << Change::Reset << 0 << QRegion();
}

void LampGridTest::repaintsOnlyWhatChanged()
{
    QFETCH(Change, change);
    QFETCH(int, paintEvents);
    QFETCH(QRegion, expectedRegion);

    GroupBox2 stage;
    stage.box->show();
    QVERIFY(QTest::qWaitForWindowExposed(stage.box.get()));
    stage.grid->setLampColor(3, 5, led::clRed);
    QVERIFY(ledtest::DrainPostedEvents());  // the red lamp painted
    PaintRecorder recorder;
    stage.grid->installEventFilter(&recorder);

    led::LampGridWidget& grid = *stage.grid;
    switch (change) {
    case Change::OneLamp: grid.setLampColor(3, 5, led::clBlue); break;
    case Change::SameColour: grid.setLampColor(3, 5, led::clRed); break;
    case Change::Transfer: grid.setLampColors(LampColors(led::clLime)); break;
    case Change::OneColumn:
        for (int row = 1; row <= LampColors::Rows; ++row) grid.setLampColor(row, 5, led::clYellow);
        break;
    case Change::Reset:
        grid.setLampColor(3, 5, led::LampOffColor);
        QVERIFY(ledtest::DrainPostedEvents());
        recorder.regions.clear();
        led::ResetLamps(grid);
        break;
    }
    if (paintEvents > 0) QTRY_VERIFY(!recorder.regions.isEmpty());
    QVERIFY(ledtest::DrainPostedEvents());  // no paint left to come
    QCOMPARE(recorder.regions.size(), paintEvents);
    if (paintEvents > 0) QCOMPARE(recorder.regions.first(), expectedRegion);
}

void LampGridTest::sameAsDrawnOnEachBackground_data()
{
    QTest::addColumn<Backdrop>("backdrop");
    QTest::addColumn<qreal>("dpr");
    for (const qreal dpr : {1.0, 1.25, 1.5, 2.0}) {
        const QByteArray scale = "@" + QByteArray::number(dpr);
        QTest::newRow("sky blue" + scale) << Backdrop::SkyBlue << dpr;
        QTest::newRow("sky blue, then yellow" + scale) << Backdrop::SkyBlueThenYellow << dpr;
        QTest::newRow("gradient" + scale) << Backdrop::Gradient << dpr;
        QTest::newRow("parent not filled" + scale) << Backdrop::NoFill << dpr;
    }
}

void LampGridTest::sameAsDrawnOnEachBackground()
{
    QFETCH(Backdrop, backdrop);
    QFETCH(qreal, dpr);
    // Whatever the parent shows behind the grid shows in the gaps and corners, as if each
    // circle were drawn on it; on a plain colour exactly so.
    const QRgb palette[] = {led::clRed, led::LampOffColor, led::clBlue, led::clLime};
    LampColors colors;
    for (int row = 1; row <= LampColors::Rows; ++row)
        for (int column = 1; column <= LampColors::Columns; ++column)
            colors.set(row, column, palette[(row * 3 + column) % 4]);
    const auto setBackground = [](QWidget& widget, const QBrush& brush) {
        QPalette p = widget.palette();
        p.setBrush(QPalette::Window, brush);
        widget.setPalette(p);
    };
    // Declared before the stage, so that it outlives the box it may hold.
    std::unique_ptr<QWidget> outer;
    GroupBox2 stage;
    stage.grid->setLampColors(colors);
    QWidget* shown = stage.box.get();
    switch (backdrop) {
    case Backdrop::SkyBlue: break;
    case Backdrop::SkyBlueThenYellow:
        Render(*stage.box, dpr);
        setBackground(*stage.box, QColor(led::clYellow));
        break;
    case Backdrop::Gradient: {
        QLinearGradient gradient(0, 0, 1369, 145);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::darkGreen);
        setBackground(*stage.box, gradient);
        break;
    }
    case Backdrop::NoFill:
        // The box keeps its sky-blue palette but does not fill; what shows is its parent's yellow.
        outer = std::make_unique<QWidget>();
        outer->resize(stage.box->size());
        setBackground(*outer, QColor(led::clYellow));
        outer->setAutoFillBackground(true);
        stage.box->setParent(outer.get());
        stage.box->setAutoFillBackground(false);
        shown = outer.get();
        break;
    }
    stage.grid->hide();
    const QImage background = Render(*shown, dpr);
    stage.grid->show();
    const QImage image = Render(*shown, dpr);
    QPoint where;
    const int worst = WorstDifference(image, DrawnLamps(background, colors), *stage.grid, dpr, where);
    const int allowed = backdrop == Backdrop::Gradient || backdrop == Backdrop::NoFill ? 2 : 0;
    QVERIFY2(worst <= allowed,
             qPrintable(QStringLiteral("device pixel %1,%2 differs by %3").arg(where.x()).arg(where.y()).arg(worst)));
}

void LampGridTest::runningLightStepRepaintsNothingBehindTheGrid_data()
{
    QTest::addColumn<bool>("groupBox");
    QTest::addColumn<bool>("yellowFirst");
    QTest::newRow("plain parent") << false << false;
    QTest::newRow("group box") << true << false;
    QTest::newRow("plain parent turned yellow") << false << true;
    QTest::newRow("group box turned yellow") << true << true;
}

void LampGridTest::runningLightStepRepaintsNothingBehindTheGrid()
{
    QFETCH(bool, groupBox);
    QFETCH(bool, yellowFirst);
    // The grid paints its whole area on a plain background, so a step repaints the grid
    // alone: neither the box that holds it nor the window around it.
    QWidget window;
    window.resize(1400, 180);
    QWidget* box = groupBox ? new QGroupBox(QStringLiteral("Lauflicht"), &window) : new QWidget(&window);
    PlaceSkyBlue(box);
    QPalette palette = box->palette();
    LampGridWidget* grid = led::CreateLampGrid(box);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (yellowFirst) {
        palette.setColor(QPalette::Window, QColor(led::clYellow));
        box->setPalette(palette);
    }
    grid->setLampColors(RunningFrame(1));
    QVERIFY(ledtest::DrainPostedEvents());  // the first frame painted
    PaintRecorder behind;
    PaintRecorder lamps;
    window.installEventFilter(&behind);
    box->installEventFilter(&behind);
    grid->installEventFilter(&lamps);
    for (std::uint64_t step = 2; step <= 6; ++step) {
        grid->setLampColors(RunningFrame(step));
        QTRY_COMPARE(lamps.regions.size(), int(step - 1));
    }
    QVERIFY(ledtest::DrainPostedEvents());  // no paint left to come
    QCOMPARE(behind.regions.size(), 0);
    QCOMPARE(lamps.regions.size(), 5);
}

void LampGridTest::followsTheParentsBackgroundWhileShown_data()
{
    QTest::addColumn<ParentChange>("change");
    QTest::newRow("palette to yellow") << ParentChange::PaletteToYellow;
    QTest::newRow("palette to a gradient") << ParentChange::PaletteToGradient;
    QTest::newRow("stops filling") << ParentChange::StopsFilling;
    QTest::newRow("stops and starts filling") << ParentChange::StopsAndStartsFilling;
    QTest::newRow("new style") << ParentChange::NewStyle;
}

void LampGridTest::followsTheParentsBackgroundWhileShown()
{
    QFETCH(ParentChange, change);
    // The box's background changes while the window is shown, then a few steps of a running
    // light change lamps: what the window shows is what a fresh render of it shows, at the
    // screen's device pixel ratio (QT_SCALE_FACTOR sets another).
    // A widget does not own the style it is given; this one outlives the window.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.resize(1401, 177);
    QPalette windowPalette = window.palette();
    windowPalette.setColor(QPalette::Window, QColor(led::clWhite));
    window.setPalette(windowPalette);
    auto* box = new QWidget(&window);
    PlaceSkyBlue(box);
    QPalette palette = box->palette();
    LampGridWidget* grid = led::CreateLampGrid(box);
    grid->setLampColors(RunningFrame(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(ledtest::DrainPostedEvents());
    switch (change) {
    case ParentChange::PaletteToYellow:
        palette.setColor(QPalette::Window, QColor(led::clYellow));
        box->setPalette(palette);
        break;
    case ParentChange::PaletteToGradient: {
        QLinearGradient gradient(0, 0, 1369, 145);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::darkGreen);
        palette.setBrush(QPalette::Window, gradient);
        box->setPalette(palette);
        break;
    }
    case ParentChange::StopsFilling: box->setAutoFillBackground(false); break;
    case ParentChange::StopsAndStartsFilling:
        box->setAutoFillBackground(false);
        QVERIFY(ledtest::DrainPostedEvents());
        box->setAutoFillBackground(true);
        break;
    case ParentChange::NewStyle: box->setStyle(style.get()); break;
    }
    QVERIFY(ledtest::DrainPostedEvents());
    PaintRecorder paints;
    grid->installEventFilter(&paints);
    for (std::uint64_t step = 2; step <= 4; ++step) QVERIFY(ShowAndWait(*grid, RunningFrame(step), paints));
    const QImage shown = ShownPixels(window);
    const QImage rendered = Render(window, window.devicePixelRatioF()).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!shown.isNull() && rendered.rect().contains(shown.rect()));
    // A gradient is filled span by span, so a fill in pieces may round a channel apart.
    const int allowed = change == ParentChange::PaletteToGradient ? 2 : 0;
    const QString apart = ledtest::FirstPixelApart(shown, rendered, allowed);
    QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("shown vs a fresh render at device pixel ") + apart));
}

void LampGridTest::runningStepPaintsOnlyTheColumnsComingIn_data()
{
    QTest::addColumn<std::uint64_t>("toStep");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QRegion>("expectedRegion");
    // From step 1, whose lit lamps reach from column 1 to 102: the whole grid changes.
    const QRect all(QPoint(0, 0), QSize(1325, 90));
    const auto comingIn = [&](int columns) { return QRegion(all.adjusted(all.width() - 13 * columns, 0, 0, 0)); };
    QTest::newRow("one column") << std::uint64_t(2) << led::clRed << comingIn(1);
    QTest::newRow("two columns (a late tick)") << std::uint64_t(3) << led::clRed << comingIn(2);
    QTest::newRow("eight columns") << std::uint64_t(9) << led::clRed << comingIn(8);
    QTest::newRow("nine columns: painted anew") << std::uint64_t(10) << led::clRed << QRegion(all);
    QTest::newRow("one column in another colour: painted anew") << std::uint64_t(2) << led::clLime << QRegion(all);
}

void LampGridTest::runningStepPaintsOnlyTheColumnsComingIn()
{
    QFETCH(std::uint64_t, toStep);
    QFETCH(QRgb, color);
    QFETCH(QRegion, expectedRegion);
    // A step moves the lamps already painted, so that a step at 10 ms costs a copy and the
    // columns that came in rather than the whole grid painted again.
    GroupBox2 stage;
    stage.grid->setLampColors(RunningFrame(1));
    stage.box->show();
    QVERIFY(QTest::qWaitForWindowExposed(stage.box.get()));
    QVERIFY(ledtest::DrainPostedEvents());
    PaintRecorder recorder;
    stage.grid->installEventFilter(&recorder);
    stage.grid->setLampColors(RunningFrame(toStep, color));
    QTRY_VERIFY(!recorder.regions.isEmpty());
    QVERIFY(ledtest::DrainPostedEvents());  // no paint left to come
    QCOMPARE(recorder.regions.size(), 1);
    QCOMPARE(recorder.regions.first(), expectedRegion);
}

void LampGridTest::runningLightShownAsRendered_data()
{
    QTest::addColumn<QList<std::uint64_t>>("steps");
    QTest::addColumn<Last>("last");
    QTest::newRow("a column a step") << QList<std::uint64_t>{2, 3, 4, 5} << Last::Step;
    QTest::newRow("late ticks: 2, 3 and 8 columns") << QList<std::uint64_t>{3, 6, 14} << Last::Step;
    QTest::newRow("a jump, then on") << QList<std::uint64_t>{40, 41, 43} << Last::Step;
    QTest::newRow("round the tape's end") << QList<std::uint64_t>{100, 101, 102, 103, 104} << Last::Step;
    QTest::newRow("a new colour on the way") << QList<std::uint64_t>{2, 3, 4} << Last::InBlue;
    QTest::newRow("a step with one lamp of its own in the bottom row")
        << QList<std::uint64_t>{2, 3, 4} << Last::WithALampOfItsOwn;
}

void LampGridTest::runningLightShownAsRendered()
{
    QFETCH(QList<std::uint64_t>, steps);
    QFETCH(Last, last);
    // The lamps moved step by step and the columns painted as they came in show what a
    // fresh render of the window shows, pixel for pixel, at the screen's device pixel ratio
    // (QT_SCALE_FACTOR sets another; where a move falls between device pixels, Qt paints
    // the lamps anew).
    QWidget window;
    window.resize(1401, 177);
    auto* box = new QWidget(&window);
    PlaceSkyBlue(box);
    LampGridWidget* grid = led::CreateLampGrid(box);
    grid->setLampColors(RunningFrame(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(ledtest::DrainPostedEvents());
    PaintRecorder paints;
    grid->installEventFilter(&paints);
    for (const std::uint64_t step : steps) {
        const bool isLast = step == steps.back();
        LampColors frame = RunningFrame(step, isLast && last == Last::InBlue ? led::clBlue : led::clRed);
        // Not a move of the frame before in one row alone.
        if (isLast && last == Last::WithALampOfItsOwn)
            frame.set(7, 50, frame.at(7, 50) == led::clRed ? led::LampOffColor : led::clRed);
        QVERIFY(ShowAndWait(*grid, frame, paints));
    }
    const QImage shown = ShownPixels(window);
    const QImage rendered = Render(window, window.devicePixelRatioF()).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!shown.isNull() && rendered.rect().contains(shown.rect()));
    const QString apart = ledtest::FirstPixelApart(shown, rendered);
    QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("shown vs a fresh render at device pixel ") + apart));
}

void LampGridTest::runningLightShownAsRenderedAfterADisturbance_data()
{
    QTest::addColumn<Disturbance>("disturbance");
    QTest::newRow("window resized") << Disturbance::WindowResized;
    QTest::newRow("scrolled there and back at once") << Disturbance::ScrolledThereAndBack;
    QTest::newRow("scrolled") << Disturbance::Scrolled;
    QTest::newRow("palette changed") << Disturbance::PaletteChanged;
    QTest::newRow("a widget above the lamps") << Disturbance::WidgetAbove;
    QTest::newRow("a widget above the lamps, then hidden") << Disturbance::WidgetAboveThenGone;
    QTest::newRow("window hidden and shown") << Disturbance::HiddenAndShown;
    QTest::newRow("grabbed into a pixmap") << Disturbance::GrabbedElsewhere;
}

void LampGridTest::runningLightShownAsRenderedAfterADisturbance()
{
    QFETCH(Disturbance, disturbance);
    // Where a step cannot be moved in whole device pixels, the grid copies into the window's
    // store only the lamps that differ from what it shows there. Whatever else changes those
    // pixels between two steps must not leave them stale: after it and two more steps the
    // window shows what a fresh render of it shows, at the screen's device pixel ratio
    // (QT_SCALE_FACTOR sets another). The grid sits in a scroll area scrolled so that the
    // area's left edge cuts its first column, as where the window is too small.
    QWidget window;
    window.resize(1401, 177);
    auto* area = new QScrollArea(&window);
    area->setGeometry(0, 0, 1401, 177);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedSize(1500, 160);
    auto* box = new QWidget(content);
    PlaceSkyBlue(box);
    LampGridWidget* grid = led::CreateLampGrid(box);
    area->setWidget(content);
    auto* label = new QLabel(QStringLiteral("Über den Lampen"), box);
    label->setGeometry(300, 40, 160, 40);
    label->hide();
    grid->setLampColors(RunningFrame(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    area->horizontalScrollBar()->setValue(40);
    PaintRecorder paints;
    grid->installEventFilter(&paints);
    PaintRecorder labelPaints;
    label->installEventFilter(&labelPaints);
    QVERIFY(ShowAndWait(*grid, RunningFrame(2), paints));
    QVERIFY(ShowAndWait(*grid, RunningFrame(3), paints));
    const qsizetype before = paints.regions.size();
    const auto gridPainted = [&] { return QTest::qWaitFor([&] { return paints.regions.size() > before; }); };
    switch (disturbance) {
    case Disturbance::WindowResized:
        window.resize(1451, 197);
        QVERIFY(gridPainted());
        break;
    case Disturbance::ScrolledThereAndBack:
        // Moved by whole device pixels at the common ratios, so that Qt moves the pixels.
        area->horizontalScrollBar()->setValue(44);
        area->horizontalScrollBar()->setValue(40);
        QVERIFY(gridPainted());
        break;
    case Disturbance::Scrolled: {
        // The lamps' pixels move with the area's contents; what comes in at the right is the
        // contents' own background.
        PaintRecorder contentPaints;
        content->installEventFilter(&contentPaints);
        area->horizontalScrollBar()->setValue(44);
        QVERIFY(QTest::qWaitFor([&] { return !contentPaints.regions.isEmpty(); }));
        content->removeEventFilter(&contentPaints);
        break;
    }
    case Disturbance::PaletteChanged: {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, QColor(led::clYellow));
        box->setPalette(palette);
        QVERIFY(gridPainted());
        break;
    }
    case Disturbance::WidgetAbove:
    case Disturbance::WidgetAboveThenGone:
        label->show();
        label->raise();
        QVERIFY(QTest::qWaitFor([&] { return !labelPaints.regions.isEmpty(); }));
        if (disturbance == Disturbance::WidgetAboveThenGone) {
            QVERIFY(ShowAndWait(*grid, RunningFrame(4), paints));
            const qsizetype shown = paints.regions.size();
            label->hide();
            QVERIFY(QTest::qWaitFor([&] { return paints.regions.size() > shown; }));
        }
        break;
    case Disturbance::HiddenAndShown:
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(gridPainted());
        break;
    case Disturbance::GrabbedElsewhere: QVERIFY(!grid->grab().isNull()); break;
    }
    QVERIFY(ShowAndWait(*grid, RunningFrame(5), paints));
    QVERIFY(ShowAndWait(*grid, RunningFrame(6), paints));
    const QImage shown = ShownPixels(window);
    const QImage rendered = Render(window, window.devicePixelRatioF()).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!shown.isNull() && rendered.rect().contains(shown.rect()));
    const QString apart = ledtest::FirstPixelApart(shown, rendered);
    QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("shown vs a fresh render at device pixel ") + apart));
}

QTEST_MAIN(LampGridTest)

#include "lamp_grid_test.moc"
