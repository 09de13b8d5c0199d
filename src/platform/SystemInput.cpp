#include "platform/SystemInput.h"

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/InputWatch.h"
#include "platform/Screens.h"
#include "platform/SessionIdle.h"
#include "platform/X11Display.h"
#include "platform/X11Progress.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <optional>
#include <utility>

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

// Where a pointer query found the pointer, in y-up points.
QPointF pointerAt(const xcb_query_pointer_reply_t& reply)
{
    return Screens::shared().fromQt(logicalFromNative(QPoint(reply.root_x, reply.root_y)));
}

} // namespace

struct X11SystemInput::Private {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    bool screensaver = false;
    // Without the extension (XWayland): the session's idle time over D-Bus.
    std::unique_ptr<SessionIdle> sessionIdle;
    std::unique_ptr<InputWatch> watch;

    struct Query {
        xcb_query_pointer_cookie_t pointer{};
        xcb_screensaver_query_info_cookie_t idle{};
        double sentAt = 0;
    };
    // Asked at the end of the last sample; answered by the time of the next.
    std::optional<Query> pending;
    std::optional<xcb_query_pointer_cookie_t> look;

    // Queues both requests; they go out with the next write (the frame's).
    Query send()
    {
        Query q;
        q.pointer = xcb_query_pointer(connection, root);
        if (screensaver)
            q.idle = xcb_screensaver_query_info(connection, root);
        q.sentAt = Clock::shared().now();
        return q;
    }

    // The answers to `q`, waiting for them if they have not arrived.
    InputSample receive(const Query& q)
    {
        InputSample s;
        if (xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(connection, q.pointer, nullptr)) {
            s.mouse = pointerAt(*p);
            s.buttonsDown = (p->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
            std::free(p);
        } else {
            s.mouse = Cursor::shared().location();
        }
        X11Progress::replied(q.pointer.sequence);
        if (screensaver) {
            if (xcb_screensaver_query_info_reply_t* i = xcb_screensaver_query_info_reply(connection, q.idle, nullptr)) {
                s.userIdle = i->ms_since_user_input / 1000.0;
                std::free(i);
            }
            X11Progress::replied(q.idle.sequence);
        } else if (sessionIdle) {
            s.userIdle = sessionIdle->seconds();
        }
        return s;
    }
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
    if (!d->screensaver) {
        d->sessionIdle = std::make_unique<SessionIdle>();
        return;
    }
    d->watch = std::make_unique<InputWatch>();
    if (!d->watch->available()) {
        d->watch.reset();
        return;
    }
    QObject::connect(d->watch.get(), &InputWatch::activity, d->watch.get(), [this] {
        if (onActivity)
            onActivity();
    });
}

bool X11SystemInput::watch()
{
    if (!d->watch)
        return false;
    d->watch->arm();
    return true;
}

void X11SystemInput::stopWatching()
{
    if (d->watch)
        d->watch->disarm();
}

void X11SystemInput::lookAtPointer()
{
    if (!d->connection || !d->root || d->look)
        return;
    d->look = xcb_query_pointer(d->connection, d->root);
    // A tick that draws nothing writes nothing else.
    xcb_flush(d->connection);
}

std::optional<QPointF> X11SystemInput::lookedAtPointer()
{
    if (!d->look)
        return std::nullopt;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(d->connection, d->look->sequence, &reply, &error))
        return std::nullopt;
    X11Progress::replied(d->look->sequence);
    d->look.reset();
    std::free(error);
    auto* p = static_cast<xcb_query_pointer_reply_t*>(reply);
    if (!p)
        return std::nullopt;
    const QPointF mouse = pointerAt(*p);
    std::free(p);
    return mouse;
}

X11SystemInput::~X11SystemInput()
{
    if (d->look)
        xcb_discard_reply(d->connection, d->look->sequence);
    if (d->pending) {
        xcb_discard_reply(d->connection, d->pending->pointer.sequence);
        if (d->screensaver)
            xcb_discard_reply(d->connection, d->pending->idle.sequence);
    }
}

InputSample X11SystemInput::sample()
{
    if (!d->connection || !d->root) {
        InputSample s;
        s.mouse = Cursor::shared().location();
        return s;
    }
    // The answer to the query sent with the last frame is here without a
    // wait: the main loop neither blocks on the server nor wakes it twice a
    // frame. It is a frame old (or a look old, while the pointer moves far
    // from every pet); one older than that (the loop waited for input) is
    // dropped and asked again, waiting this once.
    constexpr double kFresh = 0.25;
    std::optional<Private::Query> q = std::exchange(d->pending, std::nullopt);
    if (q && Clock::shared().now() - q->sentAt > kFresh) {
        d->receive(*q);
        q.reset();
    }
    const InputSample s = d->receive(q ? *q : d->send());
    d->pending = d->send();
    return s;
}

} // namespace zumbly
