#include "panel/lamp_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QShowEvent>
#include <QRectF>
#include <QTransform>
#include <QWindow>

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
    followBackground();
}

QRgb LampGridWidget::lampColor(int row, int column) const
{
    return LampColors::contains(row, column) ? colors_.at(row, column) : 0;
}

void LampGridWidget::setLampColor(int row, int column, QRgb color)
{
    if (!LampColors::contains(row, column) || colors_.at(row, column) == color) return;
    colors_.set(row, column, color);
    ask(lampRectInWidget(row, column));
}

void LampGridWidget::ask(const QRect& area)
{
    asked_ += area;
    update(area);
}

namespace {

// The most device lines the picture is copied in at once (see paintEvent).
constexpr int BandLines = 64;

// The most columns a frame is looked at as moved by: a running light that is a few ticks late.
constexpr int MostColumnsMoved = 8;

// By how many columns (1 to MostColumnsMoved) the lamps of rows top..bottom, columns
// left..right of `to` are those of `from` moved to the left, where that leaves at least one
// column of the box to move; 0 where no such move gives them. The columns that come in at the
// right of the box may be anything.
int ColumnsMovedLeft(const LampColors& from, const LampColors& to, int top, int bottom, int left, int right)
{
    for (int moved = 1; moved <= MostColumnsMoved && moved < right - left + 1; ++moved) {
        bool same = true;
        for (int row = top; row <= bottom && same; ++row)
            for (int column = left; column <= right - moved && same; ++column)
                same = to.at(row, column) == from.at(row, column + moved);
        if (same) return moved;
    }
    return 0;
}

}  // namespace

void LampGridWidget::setLampColors(const LampColors& colors)
{
    // The rows and columns of the changed lamps, whose squares are repainted together.
    int top = 0;
    int bottom = 0;
    int left = Columns + 1;
    int right = 0;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            if (colors_.at(row, column) == colors.at(row, column)) continue;
            if (top == 0) top = row;
            bottom = row;
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (top == 0) return;
    const QRect changed = lampRectInWidget(top, left).united(lampRectInWidget(bottom, right));
    const int moved = ColumnsMovedLeft(colors_, colors, top, bottom, left, right);
    colors_ = colors;
    // A running light's step: the lamps shown are moved by whole columns. Where the move is a
    // whole number of device pixels (as at the ratio of the grid's last paint), the pixels
    // already painted are moved with them and only the columns that came in are painted.
    // Elsewhere Qt could not move them and would repaint the box anyway; the box is then
    // asked for, and its paint copies only the lamps whose colour differs from the shown one.
    const qreal shift = moved * Pitch * paintedScale_;
    if (moved > 0 && paintedScale_ > 0 && shift == std::floor(shift)) {
        forgetShown();
        scroll(-moved * Pitch, 0, changed);
    } else {
        ask(changed);
    }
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
    Q_ASSERT(LampColors::contains(row, column));
    return {Pitch * (column - 1), Pitch * (row - 1), LampSize, LampSize};
}

void LampGridWidget::paintEvent(QPaintEvent* event)
{
    // Whether this paint covers no more than the grid asked for since its last paint.
    const bool onlyAsked = (event->region() - asked_).isEmpty();
    asked_ = QRegion();
    const QRect dirty = event->rect().intersected(rect());
    if (dirty.isEmpty()) return;
    // On a plain background the lamp images are drawn on it and opaque; the picture made of
    // them is copied rather than blended, and its gaps and corners show the same colour the
    // parent filled in. A parent that changed its fill without telling is caught up with here.
    const QRgb background = plainBackground();
    followBackground();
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
    // each circle, on the plain background where there is one.
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = toDevice.m11();
    paintedScale_ = toDevice.type() <= QTransform::TxScale && scale == toDevice.m22() ? scale : 0;
    const bool cacheable = toDevice.type() <= QTransform::TxScale && scale == toDevice.m22() && scale >= 1 &&
                           scale <= 8 && scale * 64 == std::floor(scale * 64) &&
                           toDevice.dx() * 64 == std::floor(toDevice.dx() * 64) &&
                           toDevice.dy() * 64 == std::floor(toDevice.dy() * 64);
    if (!cacheable || background == 0) forgetShown();
    if (!cacheable) {
        // One pixel beyond the widget on each side covers every device pixel of its clip.
        if (background != 0) painter.fillRect(rect().adjusted(-1, -1, 1, 1), QColor(background));
        PrepareLampPainter(painter);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const QRect box = lampRectInWidget(row, column);
                if (box.intersects(dirty)) DrawLamp(painter, box, colors_.at(row, column));
            }
        }
        return;
    }
    // From here on the painter works in device pixels; the clip of the paint event stays.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    const auto scale64 = static_cast<std::uint32_t>(scale * 64);
    const qreal wholeX = std::floor(toDevice.dx());
    const qreal wholeY = std::floor(toDevice.dy());
    const auto phaseX64 = static_cast<std::uint32_t>((toDevice.dx() - wholeX) * 64);
    const auto phaseY64 = static_cast<std::uint32_t>((toDevice.dy() - wholeY) * 64);
    if (background != 0) {
        // The dirty area's lamps; a device pixel it takes in at its edge beyond them shows
        // no more of a neighbour than its black outline and the background.
        const LampRange lamps{firstRow, lastRow, firstColumn, lastColumn};
        const PictureKey key{background, scale64, phaseX64, phaseY64};
        const QPoint origin(static_cast<int>(wholeX), static_cast<int>(wholeY));
        // The image the painter writes into, when it is one whose pixels stay as painted:
        // 32-bit pixels of a window without alpha (the store of a translucent window is
        // cleared before each paint; an opaque one may still be kept with alpha), painted
        // within one rectangle (the system clip, in device pixels) that no other widget
        // paints over.
        QPaintEngine* engine = painter.paintEngine();
        QPaintDevice* target = engine != nullptr ? engine->paintDevice() : nullptr;
        QImage* store =
            target != nullptr && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
        const QWindow* surface = window()->windowHandle();
        if (store != nullptr &&
            ((store->format() != QImage::Format_RGB32 && store->format() != QImage::Format_ARGB32_Premultiplied) ||
             surface == nullptr || surface->format().hasAlpha() ||
             window()->testAttribute(Qt::WA_TranslucentBackground)))
            store = nullptr;
        const QRegion deviceClip = store != nullptr ? engine->systemClip() : QRegion();
        if (deviceClip.rectCount() != 1 || overlapped()) store = nullptr;
        const QRect clip = store != nullptr ? deviceClip.boundingRect() : QRect();
        // The store still holds the grid's last paint: the same image at the same place and
        // scale, on the same background, nothing moved, resized, hidden or shown since, and
        // this paint covers no more than the grid asked for.
        const bool same = store != nullptr && shown_.valid && shown_.bits == store->constBits() &&
                          shown_.size == store->size() && shown_.bytesPerLine == store->bytesPerLine() &&
                          shown_.toDevice == toDevice && shown_.key == key && pictureKey_ == key && !picture_.isNull();
        if (same && onlyAsked && shown_.clip.contains(clip) && !clearedForPaint(*store, clip)) {
            copyChangedLamps(*store, origin, clip, lamps);
            return;
        }
        const QImage& picture = updatedPicture(toDevice, key, lamps);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Only the part the paint covers (a device pixel more on each side, which the clip
        // takes off again), in bands of at most BandLines device lines: Qt hands a copy of
        // more lines than about 96 to its thread pool in pieces, and waking the threads for
        // every step of a running light costs more than the copy (at ratios from 1.25 on,
        // the grid is 113 to 180 device lines high).
        const QRect dirtyInPicture = toDevice.mapRect(QRectF(dirty))
                                         .toAlignedRect()
                                         .adjusted(-1, -1, 1, 1)
                                         .translated(-static_cast<int>(wholeX), -static_cast<int>(wholeY))
                                         .intersected(picture.rect());
        for (int y = dirtyInPicture.top(); y <= dirtyInPicture.bottom(); y += BandLines) {
            const QRect band(dirtyInPicture.left(), y, dirtyInPicture.width(),
                             std::min(BandLines, dirtyInPicture.bottom() + 1 - y));
            painter.drawImage(band.topLeft() + origin, picture, band);
        }
        // Within the clip the store now shows every lamp in its colour and the gaps in the
        // background; it is kept as what the store shows where it takes in what was kept.
        if (store != nullptr && (!same || clip.contains(shown_.clip))) {
            shown_ = {store->constBits(), store->size(), store->bytesPerLine(), toDevice, key, clip, true};
            shownColors_ = colors_;
            shownUnknown_.fill(false);
        } else {
            forgetShown();
        }
        return;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRect box = lampRectInWidget(row, column);
            if (!box.intersects(dirty)) continue;
            const QPoint at = lampOrigin(toDevice, box);
            painter.drawImage(at, lampImage(lampImageKey(toDevice, box, colors_.at(row, column), 0, scale64)));
        }
    }
}

bool LampGridWidget::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ScreenChangeInternal || type == QEvent::PaletteChange || type == QEvent::StyleChange)
        forgetShown();
    followPlacement(type);
    return QWidget::event(event);
}

void LampGridWidget::followPlacement(QEvent::Type type)
{
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange: forgetShown(); break;
    case QEvent::ParentChange:
        forgetShown();
        watchAncestors();
        break;
    default: break;
    }
}

void LampGridWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::ParentChange)
        followBackground();
}

void LampGridWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followBackground();
}

bool LampGridWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == watchedParent_ && (type == QEvent::PaletteChange || type == QEvent::StyleChange)) followBackground();
    followPlacement(type);
    return QWidget::eventFilter(watched, event);
}

void LampGridWidget::watchAncestors()
{
    std::vector<QPointer<QWidget>> ancestors;
    for (QWidget* w = parentWidget(); w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
        ancestors.emplace_back(w);
    if (ancestors == watchedAncestors_) return;
    for (const QPointer<QWidget>& w : watchedAncestors_)
        if (w != nullptr) w->removeEventFilter(this);
    watchedAncestors_ = std::move(ancestors);
    for (const QPointer<QWidget>& w : watchedAncestors_) w->installEventFilter(this);
    watchedParent_ = parentWidget();
}

void LampGridWidget::followBackground()
{
    if (parentWidget() != watchedParent_ || (watchedParent_ == nullptr && !watchedAncestors_.empty())) watchAncestors();
    const bool opaque = plainBackground() != 0;
    if (opaque == testAttribute(Qt::WA_OpaquePaintEvent)) return;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    forgetShown();
    update();
}

bool LampGridWidget::clearedForPaint(const QImage& store, const QRect& clip)
{
    // Every pixel the grid paints on a plain background is opaque, so a pixel of the clip
    // that is not is one the backing store cleared (Wayland's clears the region it is about
    // to paint in a store with alpha). A store clears the whole region or nothing: its two
    // corners tell. A clip beyond the store is taken as cleared too.
    const auto alphaAt = [&store](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(store.constScanLine(y))[x]);
    };
    if (clip.isEmpty() || !store.rect().contains(clip)) return true;
    return alphaAt(clip.left(), clip.top()) != 255 || alphaAt(clip.right(), clip.bottom()) != 255;
}

bool LampGridWidget::overlapped() const
{
    for (const QObject* child : children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isHidden()) return true;
    // The grid's area in the coordinates of the current widget's parent.
    QRect area = geometry();
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget() != nullptr; w = w->parentWidget()) {
        const QObjectList& siblings = w->parentWidget()->children();
        auto above = std::find(siblings.begin(), siblings.end(), w);
        if (above != siblings.end()) ++above;
        for (; above != siblings.end(); ++above) {
            if (!(*above)->isWidgetType()) continue;
            const auto* sibling = static_cast<const QWidget*>(*above);
            if (!sibling->isHidden() && !sibling->isWindow() && sibling->geometry().intersects(area)) return true;
        }
        area.translate(w->parentWidget()->pos());
    }
    return false;
}

void LampGridWidget::copyChangedLamps(QImage& store, QPoint origin, const QRect& clip, const LampRange& lamps)
{
    // The store's own buffer, which the painter has already made its own; bits() could copy it.
    uchar* const bits = const_cast<uchar*>(store.constBits());
    const qsizetype toPerLine = store.bytesPerLine() / 4;
    // The lamps of one row to copy: where each part starts in its image and in the store, and
    // its width. All lamps of a row start on the same device line and are as high.
    struct Part {
        const quint32* from;
        quint32* to;
        qsizetype fromPerLine;
        int width;
    };
    std::array<Part, Columns> parts;
    for (int row = lamps.top; row <= lamps.bottom; ++row) {
        std::size_t count = 0;
        int height = 0;
        for (int column = lamps.left; column <= lamps.right; ++column) {
            const QRgb color = colors_.at(row, column);
            const auto lamp = static_cast<std::size_t>((row - 1) * Columns + column - 1);
            if (shownColors_.at(row, column) == color && !shownUnknown_[lamp]) continue;
            const LampSpot& spot = pictureSpots_[lamp];
            const QImage& image = placedLampImage(color, spot.phase);
            const QRect at(origin + spot.at, image.size());
            const QRect part = at.intersected(clip);
            if (part.isEmpty()) continue;
            const qsizetype fromPerLine = image.bytesPerLine() / 4;
            parts[count++] = {reinterpret_cast<const quint32*>(image.constBits()) +
                                  (part.top() - at.top()) * fromPerLine + (part.left() - at.left()),
                              reinterpret_cast<quint32*>(bits) + part.top() * toPerLine + part.left(), fromPerLine,
                              part.width()};
            height = part.height();
            // A lamp painted only in part shows its new colour within the clip and the old one
            // in the rest of what is kept.
            shownColors_.set(row, column, color);
            shownUnknown_[lamp] = part != at.intersected(shown_.clip);
        }
        // Line by line across the row, so that the writes into the store go forward through
        // memory (the store is large and seldom still in the cache from the step before).
        for (int y = 0; y < height; ++y) {
            for (std::size_t i = 0; i < count; ++i) {
                std::memcpy(parts[i].to + y * toPerLine, parts[i].from + y * parts[i].fromPerLine,
                            static_cast<std::size_t>(parts[i].width) * 4);
            }
        }
    }
}

QPoint LampGridWidget::lampOrigin(const QTransform& toDevice, const QRect& box)
{
    const QPointF origin = toDevice.map(QPointF(box.topLeft()));
    return {static_cast<int>(std::floor(origin.x())), static_cast<int>(std::floor(origin.y()))};
}

LampGridWidget::LampImageKey LampGridWidget::lampImageKey(const QTransform& toDevice, const QRect& box, QRgb color,
                                                          QRgb background, std::uint32_t scale64)
{
    const QPointF origin = toDevice.map(QPointF(box.topLeft()));
    return {color, background, scale64, static_cast<std::uint32_t>((origin.x() - std::floor(origin.x())) * 64),
            static_cast<std::uint32_t>((origin.y() - std::floor(origin.y())) * 64)};
}

const QImage& LampGridWidget::updatedPicture(const QTransform& toDevice, const PictureKey& key,
                                             const LampRange& lamps) const
{
    const bool remade = picture_.isNull() || key != pictureKey_;
    if (remade) {
        const qreal scale = key.scale64 / 64.0;
        const QSize size = sizeHint();
        picture_ = QImage(static_cast<int>(std::ceil(key.phaseX64 / 64.0 + size.width() * scale)),
                          static_cast<int>(std::ceil(key.phaseY64 / 64.0 + size.height() * scale)),
                          QImage::Format_ARGB32_Premultiplied);
        picture_.fill(QColor(key.background));
        pictureKey_ = key;
        placeLamps(toDevice);
    }
    uchar* const bits = picture_.bits();
    const qsizetype bytesPerLine = picture_.bytesPerLine();
    // A new picture gets every lamp; an old one those of the range that changed since.
    const LampRange all{1, Rows, 1, Columns};
    const LampRange& range = remade ? all : lamps;
    // The image last copied at each phase: a step copies hundreds of lamps in a few colours,
    // and this spares looking each one up.
    struct Source {
        QRgb color = 0;
        const uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        std::size_t lineBytes = 0;
        int height = 0;
    };
    std::array<Source, 64> lastAtPhase{};
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column) {
            const QRgb color = colors_.at(row, column);
            if (!remade && pictureColors_.at(row, column) == color) continue;
            const auto lamp = static_cast<std::size_t>((row - 1) * Columns + column - 1);
            pictureColors_.set(row, column, color);
            const int phase = pictureSpots_[lamp].phase;
            Source source;
            if (phase < static_cast<int>(lastAtPhase.size()) && lastAtPhase[phase].bits != nullptr &&
                lastAtPhase[phase].color == color) {
                source = lastAtPhase[phase];
            } else {
                const QImage& image = placedLampImage(color, phase);
                source = {color, image.constBits(), image.bytesPerLine(), static_cast<std::size_t>(image.width()) * 4,
                          image.height()};
                // Only an image kept with the picture stays where it is meanwhile.
                if (phase < static_cast<int>(lastAtPhase.size()) && pictureLampColors_.size() < PlacedColours)
                    lastAtPhase[phase] = source;
            }
            const uchar* from = source.bits;
            uchar* to = bits + pictureSpots_[lamp].offset;
            for (int y = source.height; y > 0; --y, from += source.bytesPerLine, to += bytesPerLine)
                std::memcpy(to, from, source.lineBytes);
        }
    }
    return picture_;
}

void LampGridWidget::placeLamps(const QTransform& toDevice) const
{
    const QPoint pictureOrigin(static_cast<int>(std::floor(toDevice.dx())),
                               static_cast<int>(std::floor(toDevice.dy())));
    pictureSpots_.clear();
    pictureSpots_.reserve(LampColors::Count);
    pictureSpotPhases_.clear();
    pictureLampColors_.clear();
    pictureLamps_.clear();
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            const QRect box = lampRectInWidget(row, column);
            const LampImageKey key = lampImageKey(toDevice, box, 0, pictureKey_.background, pictureKey_.scale64);
            const QPoint phase(static_cast<int>(key.phaseX64), static_cast<int>(key.phaseY64));
            auto found = std::find(pictureSpotPhases_.begin(), pictureSpotPhases_.end(), phase);
            if (found == pictureSpotPhases_.end()) found = pictureSpotPhases_.insert(found, phase);
            const QPoint at = lampOrigin(toDevice, box) - pictureOrigin;
            pictureSpots_.push_back({at.y() * picture_.bytesPerLine() + at.x() * 4, at,
                                     static_cast<int>(found - pictureSpotPhases_.begin())});
        }
    }
}

const QImage& LampGridWidget::placedLampImage(QRgb color, int phase) const
{
    const auto phases = static_cast<std::ptrdiff_t>(pictureSpotPhases_.size());
    const auto makeKey = [&] {
        const QPoint p = pictureSpotPhases_[static_cast<std::size_t>(phase)];
        return LampImageKey{color, pictureKey_.background, pictureKey_.scale64, static_cast<std::uint32_t>(p.x()),
                            static_cast<std::uint32_t>(p.y())};
    };
    auto slot = std::find(pictureLampColors_.begin(), pictureLampColors_.end(), color);
    if (slot == pictureLampColors_.end()) {
        // A grid of many colours at once takes them from the store of all lamp images.
        if (pictureLampColors_.size() >= PlacedColours) return lampImage(makeKey());
        pictureLampColors_.push_back(color);
        pictureLamps_.resize(pictureLamps_.size() + static_cast<std::size_t>(phases));
        slot = pictureLampColors_.end() - 1;
    }
    QImage& image = pictureLamps_[static_cast<std::size_t>((slot - pictureLampColors_.begin()) * phases + phase)];
    if (image.isNull()) image = lampImage(makeKey());
    return image;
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
    auto found = lampImages_.constFind(key);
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
    return *lampImages_.insert(key, image);
}

}  // namespace led
