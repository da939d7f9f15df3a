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

QRect LampGridWidget::lampRect(int row, int column)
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
    // With a whole number of device pixels per pixel and a device origin on a whole pixel,
    // every lamp lands on whole device pixels and a ready-made lamp image gives the pixels
    // that drawing it would (to within one step of blending rounding); otherwise each circle
    // is drawn.
    const QTransform& toDevice = painter.deviceTransform();
    const qreal scale = toDevice.m11();
    const bool wholePixels = toDevice.type() <= QTransform::TxScale && scale == toDevice.m22() && scale >= 1 &&
                             scale <= 8 && scale == std::floor(scale) && toDevice.dx() == std::floor(toDevice.dx()) &&
                             toDevice.dy() == std::floor(toDevice.dy());
    if (!wholePixels) PrepareLampPainter(painter);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRect box = lampRectInWidget(row, column);
            if (!box.intersects(dirty)) continue;
            const QRgb color = colors_.at(row, column);
            if (wholePixels)
                painter.drawImage(box.topLeft(), lampImage(color, static_cast<int>(scale)));
            else
                DrawLamp(painter, box, color);
        }
    }
}

const QImage& LampGridWidget::lampImage(QRgb color, int scale) const
{
    const std::uint64_t key = (static_cast<std::uint64_t>(scale) << 32) | color;
    auto found = lampImages_.constFind(key);
    if (found != lampImages_.constEnd()) return *found;
    // A grid showing many colours at once must not grow the store without bound.
    if (lampImages_.size() >= 1024) lampImages_.clear();
    QImage image(LampSize * scale, LampSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PrepareLampPainter(painter);
    DrawLamp(painter, QRect(0, 0, LampSize, LampSize), color);
    painter.end();
    return *lampImages_.insert(key, image);
}

}  // namespace led
