#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace led {

// Owns a reply (or error, or event) that libxcb allocated with malloc and leaves to the
// caller to free.
struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeXcbReply>;

// The application's own connection to its X server; null where the program shows its
// windows on none. (The offscreen platform offers Qt's X11 interface too, with no
// connection behind it.)
xcb_connection_t* ApplicationX11Connection();

// The atom of that name on the connection's server; XCB_ATOM_NONE where the server does
// not answer or, with onlyIfExists, where no client has made the atom yet.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists = false);

}  // namespace led
