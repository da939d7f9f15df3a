#include "toolkit/window_position.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>

#include "toolkit/xcb_support.h"

namespace led {

bool PlatformHonoursWindowPosition(QStringView platformName)
{
    // Qt names its Wayland plugins "wayland", "wayland-egl" and so on.
    return !platformName.startsWith(u"wayland");
}

namespace {

std::optional<QMargins> PublishedExtents(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS", true);
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    const XcbPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) return std::nullopt;
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    return MarginsFromFrameExtents({value[0], value[1], value[2], value[3]});
}

std::optional<QMargins> FrameWindowMargins(xcb_connection_t* connection, xcb_window_t window)
{
    // Up the tree to the window just below the root: the frame window, where there is one.
    xcb_window_t top = window;
    for (int depth = 0;; ++depth) {
        const XcbPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr));
        // A failed reply, as when a window is destroyed during the climb, gives no margins; the
        // depth limit bounds the number of round trips.
        if (!tree || depth == 16) return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
        top = tree->parent;
    }
    if (top == window) return std::nullopt;
    const XcbPtr<xcb_translate_coordinates_reply_t> offset(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, top, 0, 0), nullptr));
    const XcbPtr<xcb_get_geometry_reply_t> client(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const XcbPtr<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
    if (!offset || !client || !frame) return std::nullopt;
    return MarginsInFrameWindow(QPoint(offset->dst_x, offset->dst_y), QSize(client->width, client->height),
                                QSize(frame->width, frame->height), frame->border_width);
}

}  // namespace

QMargins MarginsFromFrameExtents(const std::array<std::uint32_t, 4>& extents)
{
    const auto [left, right, top, bottom] = extents;
    return QMargins(int(left), int(top), int(right), int(bottom));
}

void PlaceWindowWhereHonoured(QWidget* window, const QRect& client)
{
    Q_ASSERT(window != nullptr && window->isWindow());
    if (PlatformHonoursWindowPosition(QGuiApplication::platformName()))
        window->setGeometry(client);
    else
        window->resize(client.size());
}

std::optional<QMargins> MarginsInFrameWindow(QPoint clientOffset, QSize client, QSize frame, int border)
{
    // X sizes leave out the border and the offset starts inside it, so each side adds it. Offset
    // (4, 24), client 800 x 600, frame 808 x 628 and border 1 give left 5, top 25, right 5, bottom
    // 5.
    const QMargins margins(clientOffset.x() + border, clientOffset.y() + border,
                           frame.width() + border - client.width() - clientOffset.x(),
                           frame.height() + border - client.height() - clientOffset.y());
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) return std::nullopt;
    return margins;
}

std::optional<QMargins> FrameMargins(const QWidget& window)
{
    QWindow* handle = window.windowHandle();
    // Checked before winId(), which would otherwise create the native window as a side effect of
    // measuring.
    if (handle == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    xcb_connection_t* const connection = ApplicationX11Connection();
    if (connection == nullptr) {
        const QMargins margins = handle->frameMargins();
        return margins.isNull() ? std::nullopt : std::optional<QMargins>(margins);
    }
    const auto id = xcb_window_t(window.winId());
    std::optional<QMargins> margins = PublishedExtents(connection, id);
    if (!margins) margins = FrameWindowMargins(connection, id);
    if (!margins) return std::nullopt;
    // X pixels to the widget's pixels.
    const qreal ratio = handle->devicePixelRatio();
    if (ratio == 1.0) return margins;
    return QMargins(qRound(margins->left() / ratio), qRound(margins->top() / ratio), qRound(margins->right() / ratio),
                    qRound(margins->bottom() / ratio));
}

QRect FitFrameToArea(const QRect& designed, const QRect& available)
{
    if (available.isEmpty() || available.contains(designed)) return designed;
    // Shrinking first keeps the upper bounds below from falling under the lower ones, which
    // std::clamp requires. With an area 1920 wide from 0, a 400 wide window at 1800 moves to 1520.
    const QSize size = designed.size().boundedTo(available.size());
    // Pushed in from whichever edge it crosses; a window as wide as the area fills it.
    const int x = std::clamp(designed.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(designed.y(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(x, y), size};
}

}  // namespace led
