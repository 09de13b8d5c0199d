/*
 * Wraps xcb calls: a throwaway connection to test whether a server answers, Qt's own connection
 * fetched through its native X11 interface, and a selection-owner query for an XEmbed tray.
 */
#include "platform/X11Display.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace zumbly::X11Display {

bool reachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection); // also frees a connection in error
    return ok;
}

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}


bool connectionLost()
{
    xcb_connection_t* c = connection();
    return c && xcb_connection_has_error(c) != 0;
}

bool systemTrayRunning()
{
    xcb_connection_t* c = connection();
    if (!c || xcb_connection_has_error(c))
        return false;
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // With a null name DISPLAY is parsed for the screen number, e.g. ":0.1" gives screen 1 and so
    // _NET_SYSTEM_TRAY_S1; if parsing fails, screen 0 is used.
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) // never interned: no tray ever took it
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace zumbly::X11Display
