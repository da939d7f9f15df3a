#include "panel/lamp_grid.h"

#include <algorithm>
#include <cmath>

#include <QBrush>
#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>

namespace led {

namespace {

void PrepareLampPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(clBlack), 1.0));
}

// One lamp in its 12 x 12 square. The outline's centre line runs half a pixel inside the
// square, so the one-pixel pen stays inside it at any device pixel ratio and the centre
// 2 x 2 pixels are exactly the fill colour.
void DrawLamp(QPainter& painter, const QRect& box, QRgb color)
{
    painter.setBrush(QColor(color));
    painter.drawEllipse(QRectF(box.x() + 0.5, box.y() + 0.5, box.width() - 1, box.height() - 1));
}

}  // namespace

LampGridWidget::LampGridWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
}

QRgb LampGridWidget::lampColor(int row, int column) const
{
    return LampColors::contains(row, column) ? colors_.at(row, column) : 0;
}

void LampGridWidget::setLampColor(int row, int column, QRgb color)
{
    if (!LampColors::contains(row, column) || colors_.at(row, column) == color) return;
    colors_.set(row, column, color);
    update(lampRectInWidget(row, column));
}

void LampGridWidget::setLampColors(const LampColors& colors)
{
    QRect changed;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            const QRgb color = colors.at(row, column);
            if (colors_.at(row, column) == color) continue;
            colors_.set(row, column, color);
            changed |= lampRectInWidget(row, column);
        }
    }
    if (!changed.isNull()) update(changed);
}

QSize LampGridWidget::sizeHint() const
{
    return {Pitch * (Columns - 1) + LampSize, Pitch * (Rows - 1) + LampSize};
}

QRect LampGridWidget::lampRectInGroupBox(int row, int column)
{
    return lampRectInWidget(row, column).translated(Left, Top);
}

QRect LampGridWidget::lampRectInWidget(int row, int column)
{
    return {Pitch * (column - 1), Pitch * (row - 1), LampSize, LampSize};
}

void LampGridWidget::paintEvent(QPaintEvent* event)
{
    const QRect dirty = event->rect().intersected(rect());
    if (dirty.isEmpty()) return;
    // Only the lamps whose squares the dirty rectangle touches.
    const int firstColumn = dirty.left() / Pitch + 1;
    const int lastColumn = std::min(Columns, dirty.right() / Pitch + 1);
    const int firstRow = dirty.top() / Pitch + 1;
    const int lastRow = std::min(Rows, dirty.bottom() / Pitch + 1);

    QPainter painter(this);
    // Where the scale is a plain scale by a multiple of 1/64 (1, 1.25, 1.5, 2, ...), a lamp's
    // square starts on a whole device pixel plus a fraction that is a multiple of 1/64, and
    // only a few such fractions occur. A lamp image drawn once per colour, scale and fraction,
    // in device pixels, and copied to the whole device pixel gives the pixels that drawing the
    // circle there would (to within one step of blending rounding). Any other transform draws
    // each circle.
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = toDevice.m11();
    const bool cacheable = toDevice.type() <= QTransform::TxScale && scale == toDevice.m22() && scale >= 1 &&
                           scale <= 8 && scale * 64 == std::floor(scale * 64) &&
                           toDevice.dx() * 64 == std::floor(toDevice.dx() * 64) &&
                           toDevice.dy() * 64 == std::floor(toDevice.dy() * 64);
    if (!cacheable) {
        PrepareLampPainter(painter);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const QRect box = lampRectInWidget(row, column);
                if (box.intersects(dirty)) DrawLamp(painter, box, colors_.at(row, column));
            }
        }
        return;
    }
    // On a plain background the images are drawn on it and are opaque, so they are copied
    // rather than blended; their corners then show the same colour the parent filled in.
    const QRgb background = plainBackground();
    if (background != imagesBackground_) {
        lampImages_.clear();
        imagesBackground_ = background;
    }
    if (background != 0) painter.setCompositionMode(QPainter::CompositionMode_Source);
    // From here on the painter works in device pixels; the clip of the paint event stays.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    const auto scale64 = static_cast<std::uint32_t>(scale * 64);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRect box = lampRectInWidget(row, column);
            if (!box.intersects(dirty)) continue;
            const QPointF origin = toDevice.map(QPointF(box.topLeft()));
            const qreal wholeX = std::floor(origin.x());
            const qreal wholeY = std::floor(origin.y());
            const LampImageKey key{colors_.at(row, column), background, scale64,
                                   static_cast<std::uint32_t>((origin.x() - wholeX) * 64),
                                   static_cast<std::uint32_t>((origin.y() - wholeY) * 64)};
            painter.drawImage(QPoint(static_cast<int>(wholeX), static_cast<int>(wholeY)), lampImage(key));
        }
    }
}

QRgb LampGridWidget::plainBackground() const
{
    const QWidget* parent = parentWidget();
    if (autoFillBackground() || parent == nullptr || !parent->autoFillBackground()) return 0;
    const QBrush& brush = parent->palette().brush(parent->backgroundRole());
    if (brush.style() != Qt::SolidPattern || !brush.isOpaque()) return 0;
    return brush.color().rgba();
}

const QImage& LampGridWidget::lampImage(const LampImageKey& key) const
{
    const std::uint64_t packed = (static_cast<std::uint64_t>(key.scale64) << 44) |
                                 (static_cast<std::uint64_t>(key.phaseX64) << 38) |
                                 (static_cast<std::uint64_t>(key.phaseY64) << 32) | key.color;
    auto found = lampImages_.constFind(packed);
    if (found != lampImages_.constEnd()) return *found;
    // A grid showing many colours at once must not grow the store without bound.
    if (lampImages_.size() >= 1024) lampImages_.clear();
    const qreal scale = key.scale64 / 64.0;
    const qreal phaseX = key.phaseX64 / 64.0;
    const qreal phaseY = key.phaseY64 / 64.0;
    // Device pixels from the whole pixel before the square to the one its right edge touches.
    const int width = static_cast<int>(std::ceil(phaseX + LampSize * scale));
    const int height = static_cast<int>(std::ceil(phaseY + LampSize * scale));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(key.background != 0 ? QColor(key.background) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setTransform(QTransform(scale, 0, 0, scale, phaseX, phaseY));
    PrepareLampPainter(painter);
    DrawLamp(painter, QRect(0, 0, LampSize, LampSize), key.color);
    painter.end();
    return *lampImages_.insert(packed, image);
}

}  // namespace led
