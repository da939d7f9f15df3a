#include "toolkit/bit_button.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>
#include <numbers>

#include "toolkit/toolkit_words.h"

namespace led {
namespace {

// The kinds' glyphs, drawn as paths on an 18 x 18 grid and scaled to whatever pixel size
// the icon is asked for, so they stay crisp at any device pixel ratio.

constexpr QColor GlyphGreen{0x00, 0xB4, 0x00};
constexpr QColor GlyphGreenEdge{0x00, 0x5A, 0x00};

struct Ink {
    bool flat = false;  // everything in one colour: the disabled twin
    QColor colour;
    QColor fill(QColor c) const { return flat ? colour : c; }
};

QPainterPath CheckPath(QPointF start, QPointF corner, QPointF end)
{
    QPainterPath path(start);
    path.lineTo(corner);
    path.lineTo(end);
    return path;
}

// A green stroke with a dark edge: the edge is the same path stroked wider underneath.
void StrokeGreen(QPainter& p, const QPainterPath& path, qreal width, const Ink& ink)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink.fill(GlyphGreenEdge), width + 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(ink.fill(GlyphGreen), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void DrawOk(QPainter& p, const Ink& ink)
{
    StrokeGreen(p, CheckPath({3.5, 9.5}, {7.5, 13.5}, {14.5, 4.5}), 2.2, ink);
}

void DrawAll(QPainter& p, const Ink& ink)
{
    StrokeGreen(p, CheckPath({1.8, 9.0}, {5.0, 12.5}, {10.5, 5.0}), 1.8, ink);
    StrokeGreen(p, CheckPath({7.0, 10.5}, {10.2, 14.0}, {16.2, 5.5}), 1.8, ink);
}

void DrawClose(QPainter& p, const Ink& ink)
{
    // A doorway with its door swung open towards the viewer.
    p.setPen(QPen(ink.fill(QColor(0x40, 0x40, 0x40)), 1.0));
    p.setBrush(ink.fill(QColor(0x20, 0x20, 0x30)));
    p.drawRect(QRectF(6.5, 1.5, 9.0, 14.5));
    QPolygonF leaf;
    leaf << QPointF(6.5, 1.5) << QPointF(11.5, 3.0) << QPointF(11.5, 17.2) << QPointF(6.5, 16.0);
    p.setPen(QPen(ink.fill(QColor(0x60, 0x38, 0x10)), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(ink.fill(QColor(0xD8, 0x98, 0x48)));
    p.drawPolygon(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.fill(QColor(0x30, 0x20, 0x08)));
    p.drawEllipse(QPointF(10.0, 9.8), 0.9, 0.9);
    p.setPen(QPen(ink.fill(QColor(0x40, 0x40, 0x40)), 1.0));
    p.drawLine(QPointF(2.0, 16.5), QPointF(17.0, 16.5));
}

// One arrow on the circle around the glyph's centre, running anticlockwise from the angle
// `from` over `span` degrees, its head at the end.
void DrawCircleArrow(QPainter& p, qreal from, qreal span, const Ink& ink)
{
    constexpr QPointF centre(9.0, 9.0);
    constexpr qreal radius = 5.8;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(box, from);
    arc.arcTo(box, from, span);
    StrokeGreen(p, arc, 2.0, ink);

    // Head: a triangle pointing along the tangent at the end of the arc.
    const qreal end = (from + span) * std::numbers::pi / 180.0;
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));  // direction of travel (y down)
    const QPointF out(std::cos(end), -std::sin(end));     // away from the centre
    QPolygonF head;
    head << tip + along * 3.6 << tip + out * 3.2 << tip - out * 3.2;
    p.setPen(QPen(ink.fill(GlyphGreenEdge), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink.fill(GlyphGreen));
    p.drawPolygon(head);
}

void DrawRetry(QPainter& p, const Ink& ink)
{
    DrawCircleArrow(p, 20.0, 130.0, ink);
    DrawCircleArrow(p, 200.0, 130.0, ink);
}

void DrawGlyph(QPainter& p, BitBtnKind kind, const Ink& ink)
{
    switch (kind) {
    case BitBtnKind::OK: DrawOk(p, ink); break;
    case BitBtnKind::All: DrawAll(p, ink); break;
    case BitBtnKind::Close: DrawClose(p, ink); break;
    case BitBtnKind::Retry: DrawRetry(p, ink); break;
    case BitBtnKind::Custom: break;
    }
}

class KindGlyphEngine : public QIconEngine {
public:
    explicit KindGlyphEngine(BitBtnKind kind) : kind_(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / qreal(BitBtn::GlyphSize), rect.height() / qreal(BitBtn::GlyphSize));
        if (mode == QIcon::Disabled) {
            // The greyed twin: a white relief one pixel down and right under a grey shape.
            painter->save();
            painter->translate(1.0, 1.0);
            DrawGlyph(*painter, kind_, Ink{true, QColor(0xFF, 0xFF, 0xFF)});
            painter->restore();
            DrawGlyph(*painter, kind_, Ink{true, QColor(0x80, 0x80, 0x80)});
        } else {
            DrawGlyph(*painter, kind_, Ink{});
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new KindGlyphEngine(kind_); }

private:
    BitBtnKind kind_;
};

}  // namespace

BitBtn::BitBtn(QWidget* parent) : QPushButton(parent)
{
    setIconSize(QSize(GlyphSize, GlyphSize));
    connect(this, &QAbstractButton::clicked, this, &BitBtn::onClicked);
}

QString BitBtn::KindCaption(BitBtnKind kind)
{
    switch (kind) {
    case BitBtnKind::Close: return QString::fromUtf8(UsedToolkitWords().closeCaption);
    case BitBtnKind::Retry: return QString::fromUtf8(UsedToolkitWords().retryCaption);
    case BitBtnKind::Custom:
    case BitBtnKind::OK:
    case BitBtnKind::All: break;
    }
    return {};
}

void BitBtn::setKind(BitBtnKind kind)
{
    if (kind == kind_) return;
    // A caption the old kind gave (or none) gives way to the new kind's caption.
    const bool ownCaption = !text().isEmpty() && text() != KindCaption(kind_);
    kind_ = kind;
    if (!ownCaption) setText(KindCaption(kind));
    setIcon(kind == BitBtnKind::Custom ? QIcon() : QIcon(new KindGlyphEngine(kind)));
}

void BitBtn::paintEvent(QPaintEvent*)
{
    // As QPushButton paints itself, less the style's default look (Fusion tints the face).
    // The default button's frame goes round the outside, and the button itself, with its
    // focus cue, is drawn one pixel smaller inside it, as classic Windows does.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
    if (isDefault()) option.rect.adjust(1, 1, -1, -1);
    painter.drawControl(QStyle::CE_PushButton, option);
    if (!isDefault()) return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(DefaultFrameColor), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void BitBtn::onClicked()
{
    if (kind_ == BitBtnKind::Close)
        if (QWidget* w = window()) w->close();
}

}  // namespace led
