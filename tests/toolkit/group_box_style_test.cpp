#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QTest>

#include "toolkit/group_box_style.h"

namespace {

// Where a line of the etched frame runs: along one edge of the box, the dark line on the
// edge itself and the light line one pixel inside it (right of it, below it).
enum class Edge { Left, Right, Bottom, TopBeforeTitle, TopAfterTitle };
enum class Line { Dark, Light };

const QColor DarkLineColor(0x40, 0x40, 0x40);
const QColor LightLineColor(0xF0, 0xF0, 0x10);
const QColor BackgroundColor(0xA6, 0xCA, 0xF0);
const QColor TitleColor(0x00, 0x00, 0x80);

// A titled group box drawn by the style, in colours that tell the lines apart.
struct StyledBox {
    led::GroupBoxStyle style;
    QGroupBox box{QStringLiteral("Matrix")};

    StyledBox()
    {
        box.setStyle(&style);
        QPalette palette = box.palette();
        palette.setColor(QPalette::Dark, DarkLineColor);
        palette.setColor(QPalette::Light, LightLineColor);
        palette.setColor(QPalette::Window, BackgroundColor);
        palette.setColor(QPalette::WindowText, TitleColor);
        box.setPalette(palette);
        box.setAutoFillBackground(true);
        box.resize(200, 80);
    }

    QImage render(qreal dpr)
    {
        QImage image(box.size() * dpr, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        box.render(&image);
        return image;
    }

    // The y of the frame's top: the middle of the title.
    int top() const { return box.fontMetrics().height() / 2; }
    // The first pixel right of the title's gap.
    int afterTitle() const { return 8 + box.fontMetrics().horizontalAdvance(box.title()) + 4; }
};

// The colour of the pixel at (x, y) in logical pixels, read at the top-left device pixel.
QColor At(const QImage& image, int x, int y)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(qFloor(x * dpr), qFloor(y * dpr));
}

class GroupBoxStyleTest : public QObject {
    Q_OBJECT
private slots:
    void etchedFrame_data();
    void etchedFrame();
    void titleInTheGapAndBackgroundUnchanged_data();
    void titleInTheGapAndBackgroundUnchanged();
};

void GroupBoxStyleTest::etchedFrame_data()
{
    QTest::addColumn<Edge>("edge");
    QTest::addColumn<Line>("line");
    QTest::addColumn<qreal>("dpr");
    const std::pair<const char*, Edge> edges[] = {{"left", Edge::Left},
                                                  {"right", Edge::Right},
                                                  {"bottom", Edge::Bottom},
                                                  {"top before the title", Edge::TopBeforeTitle},
                                                  {"top after the title", Edge::TopAfterTitle}};
    for (qreal dpr : {1.0, 2.0})
        for (const auto& [name, edge] : edges)
            for (Line line : {Line::Dark, Line::Light})
                QTest::addRow("%s, %s line, at %g", name, line == Line::Dark ? "dark" : "light", dpr)
                    << edge << line << dpr;
}

// Every pixel along the line, from one corner to the other, has the line's colour.
void GroupBoxStyleTest::etchedFrame()
{
    QFETCH(Edge, edge);
    QFETCH(Line, line);
    QFETCH(qreal, dpr);
    StyledBox styled;
    const QImage image = styled.render(dpr);
    const int in = line == Line::Dark ? 0 : 1;
    const int w = styled.box.width();
    const int h = styled.box.height();
    const int top = styled.top();
    QPoint from;
    QPoint to;
    switch (edge) {
    case Edge::Left:
        from = {in, top + 2};
        to = {in, h - 3};
        break;
    case Edge::Right:
        from = {w - 2 + in, top + 2};
        to = {w - 2 + in, h - 3};
        break;
    case Edge::Bottom:
        from = {2, h - 2 + in};
        to = {w - 3, h - 2 + in};
        break;
    case Edge::TopBeforeTitle:
        from = {2, top + in};
        to = {6, top + in};
        break;
    case Edge::TopAfterTitle:
        from = {styled.afterTitle() + 1, top + in};
        to = {w - 3, top + in};
        break;
    }
    const QColor expected = line == Line::Dark ? DarkLineColor : LightLineColor;
    for (int x = from.x(); x <= to.x(); ++x)
        for (int y = from.y(); y <= to.y(); ++y)
            QVERIFY2(At(image, x, y) == expected,
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(At(image, x, y).name())));
}

void GroupBoxStyleTest::titleInTheGapAndBackgroundUnchanged_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("at 1") << 1.0;
    QTest::newRow("at 2") << 2.0;
}

// The title's letters sit in the gap of the top line, and inside the frame the box's own
// background shows untinted.
void GroupBoxStyleTest::titleInTheGapAndBackgroundUnchanged()
{
    QFETCH(qreal, dpr);
    StyledBox styled;
    const QImage image = styled.render(dpr);
    const int top = styled.top();
    int textPixels = 0;
    for (int x = 8; x < styled.afterTitle(); ++x) {
        const QColor c = At(image, x, top);
        QVERIFY2(c != DarkLineColor && c != LightLineColor,
                 qPrintable(QStringLiteral("frame line at x %1 in the title's gap").arg(x)));
        for (int y = 0; y < styled.box.fontMetrics().height(); ++y) textPixels += At(image, x, y).lightness() < 100;
    }
    QVERIFY2(textPixels > 10, qPrintable(QString::number(textPixels)));
    for (int y = styled.box.fontMetrics().height() + 1; y < styled.box.height() - 4; ++y)
        for (int x = 4; x < styled.box.width() - 4; ++x)
            QVERIFY2(At(image, x, y) == BackgroundColor,
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(At(image, x, y).name())));
}

}  // namespace

QTEST_MAIN(GroupBoxStyleTest)

#include "group_box_style_test.moc"
