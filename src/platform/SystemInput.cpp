#include "platform/SystemInput.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <xcb/xcb.h>

namespace zumbly {

struct X11SystemInput::Private {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    XScreenSaverInfo* info = nullptr; // null without the extension
};

X11SystemInput::X11SystemInput() : d(std::make_unique<Private>())
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return;
    d->display = x11->display();
    d->connection = x11->connection();
    if (d->connection) {
        const xcb_setup_t* setup = xcb_get_setup(d->connection);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        if (it.rem > 0)
            d->root = it.data->root;
    }
    int event = 0;
    int error = 0;
    if (d->display && XScreenSaverQueryExtension(d->display, &event, &error))
        d->info = XScreenSaverAllocInfo();
}

X11SystemInput::~X11SystemInput()
{
    if (d->info)
        XFree(d->info);
}

double X11SystemInput::userIdleSeconds()
{
    if (!d->info || !XScreenSaverQueryInfo(d->display, DefaultRootWindow(d->display), d->info))
        return 0.0;
    return d->info->idle / 1000.0;
}

bool X11SystemInput::buttonsDown()
{
    if (!d->connection || !d->root)
        return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(d->connection, xcb_query_pointer(d->connection, d->root), nullptr);
    if (!reply)
        return false;
    const bool down = (reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
    free(reply);
    return down;
}

} // namespace zumbly
