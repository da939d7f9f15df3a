#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <vector>

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QSize>
#include <QTransform>
#include <QWidget>

#include "panel/lamp_color_grid.h"

class QPaintEvent;
class QShowEvent;

namespace led {

// The 7 x 102 round lamps of the LED display, painted by this one widget. Each lamp is a
// 12-pixel circle with a one-pixel black outline, filled with the lamp's colour, on a pitch of
// 13 pixels; nothing else is painted, so the parent's background shows in the gaps. The
// widget belongs at (Left, Top) of the group box that holds it and is sizeHint() large; then
// the lamps sit where lampRectInGroupBox() says. Lamp addresses are 1-based, row 1 on top,
// column 1 on the left. Only lamps whose colour changes are repainted. When the parent fills
// itself with one opaque colour, the grid paints that colour in its gaps and corners itself
// and tells Qt that it paints its whole area, so that a paint is one copy instead of a blend
// per lamp and nothing behind the grid is painted again; the pixels are those the parent's
// fill and the circles drawn on it give. A palette or style change of the grid or its parent
// repaints it on the new background; a parent that starts or stops filling itself sends no
// event, and the grid's next paint notices and repaints it once more. Where a step cannot be
// moved in whole device pixels, the grid keeps what the window's backing store shows of it
// and copies only the lamps that differ from that straight into the store, as long as
// nothing else can have changed those pixels since (see paintEvent).
class LampGridWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int Rows = LampColors::Rows;
    static constexpr int Columns = LampColors::Columns;
    // Distance between neighbouring lamps and side of a lamp's square, in pixels.
    static constexpr int Pitch = 13;
    static constexpr int LampSize = 12;
    // Where the widget's top-left corner goes in the group box that holds it: the left edge
    // of column 1 (13 * 1 + 5) and the top of row 1's circle.
    static constexpr int Left = 18;
    static constexpr int Top = 26;

    // A grid with every lamp off (silver); parent is the group box that holds it.
    explicit LampGridWidget(QWidget* parent = nullptr);

    // The colour of lamp (row, column); 0 for an address outside the grid.
    QRgb lampColor(int row, int column) const;

    // Sets one lamp's colour and repaints only that lamp's square; does nothing when the
    // colour is unchanged or the address lies outside the grid.
    void setLampColor(int row, int column, QRgb color);

    // Replaces every lamp's colour; the lamps that changed are repainted together, in one
    // paint event covering them. Where the new colours are the shown ones moved to the left
    // by a few whole columns (a running light's step) and the move is a whole number of device
    // pixels, the painted lamps are moved instead and only the columns that came in are
    // painted; at other ratios the paint copies only the lamps whose colour changed.
    void setLampColors(const LampColors& colors);

    // All 714 colours; the reference is valid while the widget lives and sees later changes.
    const LampColors& lampColors() const { return colors_; }

    // The grid's extent: from column 1's left edge to column 102's right edge, and from
    // row 1's top to row 7's bottom (1325 x 90 pixels).
    QSize sizeHint() const override;

    // The 12 x 12 pixel square that holds lamp (row, column)'s circle, in the coordinates of
    // the group box that holds the widget: x from 13 * column + 5, y from 13 * (row - 1) + 26.
    // Precondition: row 1..7, column 1..102.
    static QRect lampRectInGroupBox(int row, int column);

    // The same square in the widget's own coordinates. Precondition: row 1..7, column 1..102.
    static QRect lampRectInWidget(int row, int column);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a lamp image depends on: the fill colour, the background it is drawn on (0 for
    // none, a transparent image), the device pixels per pixel and where in its first device
    // pixel the lamp's square starts, each of the last three in 1/64 pixel.
    struct LampImageKey {
        QRgb color;
        QRgb background;
        std::uint32_t scale64;
        std::uint32_t phaseX64;
        std::uint32_t phaseY64;
        bool operator==(const LampImageKey&) const = default;
        friend std::size_t qHash(const LampImageKey& key, std::size_t seed = 0)
        {
            return qHashMulti(seed, key.color, key.background, key.scale64, key.phaseX64, key.phaseY64);
        }
    };
    // What the picture of the whole grid depends on: the background, the device pixels per
    // pixel and where in its first device pixel the widget starts, the last three in 1/64 pixel.
    struct PictureKey {
        QRgb background = 0;
        std::uint32_t scale64 = 0;
        std::uint32_t phaseX64 = 0;
        std::uint32_t phaseY64 = 0;
        bool operator==(const PictureKey&) const = default;
    };
    // One lamp drawn in device pixels into an image filled with the background, or into a
    // transparent one, made once per key: copying it is much cheaper than drawing the circle
    // again, and copying an opaque one cheaper than blending a transparent one.
    const QImage& lampImage(const LampImageKey& key) const;
    // The whole device pixel at or before which a lamp's image goes, and the image's key.
    static QPoint lampOrigin(const QTransform& toDevice, const QRect& box);
    static LampImageKey lampImageKey(const QTransform& toDevice, const QRect& box, QRgb color, QRgb background,
                                     std::uint32_t scale64);
    // Lamps from row `top` to `bottom` and column `left` to `right`, all 1-based.
    struct LampRange {
        int top;
        int bottom;
        int left;
        int right;
    };
    // picture_ for this key, showing colors_ at least in the lamps of the range (all of them
    // when the picture is made anew).
    const QImage& updatedPicture(const QTransform& toDevice, const PictureKey& key, const LampRange& lamps) const;
    // Where each lamp's image goes in a new picture_, and which of its phases it takes.
    void placeLamps(const QTransform& toDevice) const;
    // The image of a lamp in this colour at picture phase `phase`, kept with the picture so
    // that a step finds it without hashing or mapping.
    const QImage& placedLampImage(QRgb color, int phase) const;
    // The opaque colour that shows through the grid where it paints nothing: the parent's
    // background when the parent fills itself with a plain opaque colour; 0 otherwise.
    QRgb plainBackground() const;
    // Tells Qt whether the grid paints its whole area, which it does on a plain background,
    // and repaints it when that changes; watches the parent's palette and style.
    void followBackground();

    LampColors colors_;
    mutable QHash<LampImageKey, QImage> lampImages_;
    // On a plain background: the whole grid in device pixels, gaps included, from the whole
    // device pixel before the widget's top-left corner; the lamps' images are copied into it
    // as their colours change, so that a paint copies one image. pictureKey_ holds what it was
    // made for, pictureColors_ the colours it shows.
    mutable QImage picture_;
    mutable LampColors pictureColors_;
    mutable PictureKey pictureKey_;
    // For picture_: each lamp's byte offset in it and phase, row by row; the phases in 1/64
    // pixel; the colours met so far, at most PlacedColours, and for each colour its image at
    // each phase, made when first needed.
    struct LampSpot {
        qsizetype offset;
        QPoint at;
        int phase;
    };
    static constexpr std::size_t PlacedColours = 16;
    mutable std::vector<LampSpot> pictureSpots_;
    mutable std::vector<QPoint> pictureSpotPhases_;
    mutable std::vector<QRgb> pictureLampColors_;
    mutable std::vector<QImage> pictureLamps_;
    // The parent whose palette and style changes the grid watches, and every widget from it
    // up to the window, whose moves, resizes, showing and hiding the grid watches too.
    QPointer<QWidget> watchedParent_;
    std::vector<QPointer<QWidget>> watchedAncestors_;

    // Repaints `area` and notes it as asked for.
    void ask(const QRect& area);
    // Forgets what the backing store shows: the next paint copies the whole picture.
    void forgetShown() { shown_.valid = false; }
    // Whether a visible widget other than the grid may paint over some of its area: a child,
    // or a sibling of the grid or of one of its ancestors stacked above and overlapping it.
    bool overlapped() const;
    // Whether the store cleared the clip (device pixels, within the store) before this paint,
    // as a store with alpha may: then it no longer shows what the grid painted there.
    static bool clearedForPaint(const QImage& store, const QRect& clip);
    // Copies into the store image the lamps of the range whose colour differs from the one
    // it shows, each within `clip` (device pixels); `origin` is the store pixel where the
    // picture's top-left pixel goes.
    void copyChangedLamps(QImage& store, QPoint origin, const QRect& clip, const LampRange& lamps);
    // Watches the parent and every ancestor up to the window.
    void watchAncestors();
    // Whatever moves, resizes, shows, hides, restacks or reparents the grid or an ancestor
    // may move or drop the grid's pixels in the store (a scroll area moves its contents by
    // copying pixels): the next paint then copies the whole picture.
    void followPlacement(QEvent::Type type);

    // What the device the grid painted last shows of it: which memory (the image's bits, size
    // and line length; the image object itself may be made anew for each paint), in what
    // place and scale, on what background, and within which rectangle of device pixels the
    // lamps show shownColors_ and the gaps the background. A lamp is in shownUnknown_ where
    // its pixels there are partly another colour.
    struct Shown {
        const uchar* bits = nullptr;
        QSize size;
        qsizetype bytesPerLine = 0;
        QTransform toDevice;
        PictureKey key;
        QRect clip;
        bool valid = false;
    };
    Shown shown_;
    LampColors shownColors_;
    std::array<bool, LampColors::Count> shownUnknown_{};
    // The device pixels per pixel of the grid's last paint; 0 before it or for a transform
    // other than a plain scale.
    qreal paintedScale_ = 0;
    // What the grid asked Qt to repaint since its last paint.
    QRegion asked_;
};

}  // namespace led
