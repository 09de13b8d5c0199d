#include "platform/SystemInput.h"

#include "platform/Cursor.h"
#include "platform/Screens.h"
#include "platform/X11Display.h"
#include "platform/X11Progress.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace zumbly {

namespace {

// Native (device pixel) root coordinates to Qt's logical global ones: each
// screen keeps its top-left corner and scales the rest by its ratio.
QPointF logicalFromNative(QPoint native)
{
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const qreal dpr = s->devicePixelRatio();
        const QRectF nativeRect(g.topLeft(), QSizeF(g.size()) * dpr);
        if (nativeRect.contains(native))
            return QPointF(g.topLeft()) + QPointF(native - g.topLeft()) / dpr;
    }
    return QPointF(native);
}

} // namespace

struct X11SystemInput::Private {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    bool screensaver = false;
};

X11SystemInput::X11SystemInput() : d(std::make_unique<Private>())
{
    d->connection = X11Display::connection();
    if (!d->connection)
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->connection));
    if (it.rem > 0)
        d->root = it.data->root;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(d->connection, &xcb_screensaver_id);
    d->screensaver = ext && ext->present;
}

X11SystemInput::~X11SystemInput() = default;

InputSample X11SystemInput::sample()
{
    InputSample s;
    if (!d->connection || !d->root) {
        s.mouse = Cursor::shared().location();
        return s;
    }
    // Both requests go out before either reply is awaited.
    const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(d->connection, d->root);
    xcb_screensaver_query_info_cookie_t idle{};
    if (d->screensaver)
        idle = xcb_screensaver_query_info(d->connection, d->root);

    if (xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(d->connection, pointer, nullptr)) {
        s.mouse = Screens::shared().fromQt(logicalFromNative(QPoint(p->root_x, p->root_y)));
        s.buttonsDown = (p->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
        std::free(p);
    } else {
        s.mouse = Cursor::shared().location();
    }
    X11Progress::replied(pointer.sequence);
    if (d->screensaver) {
        if (xcb_screensaver_query_info_reply_t* i = xcb_screensaver_query_info_reply(d->connection, idle, nullptr)) {
            s.userIdle = i->ms_since_user_input / 1000.0;
            std::free(i);
        }
        X11Progress::replied(idle.sequence);
    }
    return s;
}

} // namespace zumbly
