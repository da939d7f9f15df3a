#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringView>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

namespace led {

// Whether a program may place its own top-level windows on the platform of that name
// (QGuiApplication::platformName()): true on X11 and the offscreen platform, false on
// Wayland, where the compositor places every window and ignores a requested position.
bool PlatformHonoursWindowPosition(QStringView platformName);

// Gives the top-level widget's client area (its inside, without a window manager's frame)
// the geometry `client` (screen pixels): place and size where the running platform honours
// a program's placing, the size alone elsewhere, so the compositor is not asked for what it
// will not do. Only the client area is ever placed: Qt then makes the window with static
// gravity, so a window manager puts the inside exactly there and nothing depends on a
// figure for the frame that Qt may not know yet.
// Requires: window is a top-level widget (checked with Q_ASSERT).
void PlaceWindowWhereHonoured(QWidget* window, const QRect& client);

// The frame a window manager publishes in _NET_FRAME_EXTENTS, from the property's four
// values in the order it holds them: left, right, top, bottom.
QMargins MarginsFromFrameExtents(const std::array<std::uint32_t, 4>& extents);

// The frame around a client window from the frame window it was put into: the client's
// offset inside the frame window, both sizes and the frame window's border. Empty while the
// frame window does not hold the client yet (window managers make it 1 x 1 at first).
std::optional<QMargins> MarginsInFrameWindow(QPoint clientOffset, QSize client, QSize frame, int border);

// The frame a window manager has put around the shown top-level widget, asked of the X
// server each time: the extents the manager publishes (_NET_FRAME_EXTENTS) or, where it
// publishes none, the frame window it put the widget into. (Qt measures the frame once and
// can measure it in the middle of the framing, after which its figure stays at no frame.)
// Empty while the widget is not framed, so always without a window manager. On other
// platforms Qt's own figure, empty while that is none.
std::optional<QMargins> FrameMargins(const QWidget& window);

// Where a window whose frame was designed at `designed` (outer geometry, screen pixels)
// goes on a screen whose free area is `available`: at its designed place where the area
// holds it there; otherwise moved the least distance that puts it on the area, and no
// wider or higher than the area. An empty area leaves the design alone.
QRect FitFrameToArea(const QRect& designed, const QRect& available);

}  // namespace led
