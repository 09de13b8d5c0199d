#include "platform/X11Display.h"

#include <xcb/xcb.h>

namespace zumbly::X11Display {

bool reachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection); // also frees a connection in error
    return ok;
}

} // namespace zumbly::X11Display
