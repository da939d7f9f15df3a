/*
 * Reaches the X connection Qt already holds, null without an application or on another platform,
 * and looks up atoms by name on whichever connection the caller passes.
 */
#include "toolkit/xcb_support.h"

#include <QGuiApplication>

#include <cstdint>

namespace led {

xcb_connection_t* ApplicationX11Connection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists)
{
    // Blocks until the server answers; a failed request yields XCB_ATOM_NONE.
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists ? 1 : 0, std::uint16_t(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace led
