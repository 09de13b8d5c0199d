#include "platform/PetPanel.h"

#include "platform/SelectionWatch.h"
#include "platform/FloatingLayer.h"
#include "platform/Screens.h"
#include "platform/X11Display.h"
#include "platform/X11Progress.h"

#include <QAbstractNativeEventFilter>
#include <QBitmap>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#undef Expose // Xlib's event name, not QEvent's

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace zumbly {

namespace {

Display* x11Display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The panels' changed pixels, sent together in one write: a write per panel
// wakes the server, and the compositor after it, once per panel. The pieces
// of a batch are held until it is sent, when their number is known. A lone
// small piece (one pet's frame) goes in its request. Several, or a large
// one, are copied into a slot of a shared memory segment the X server reads
// from, so only short requests go out; xcb writes a request with much data
// on its own, and many such writes could fill the socket and block the app.
// The slots take turns; a slot is written again only once the server has
// surely read it: a cheap request with a reply goes out after every few
// batches, and its reply (or any later one, such as the input query's) says
// so without anyone waiting for it. A slot not known to be read yet, pixels
// that do not fit and a server that cannot attach the segment go through
// the connection.
class Presenter {
public:
    static Presenter* shared()
    {
        static Presenter* presenter = X11Display::connection() ? new Presenter(X11Display::connection()) : nullptr;
        return presenter;
    }

    // `image` is only read when the batch is sent, by send() or flush().
    void put(xcb_window_t window, xcb_gcontext_t gc, uint8_t depth, const QImage& image, const QRect& r)
    {
        pending_.push_back({window, gc, depth, image, r});
        pendingBytes_ += static_cast<size_t>(r.width()) * 4 * static_cast<size_t>(r.height());
    }

    // What was put so far goes out now, ahead of what is sent next (a
    // window's move after its new pixels).
    void send()
    {
        if (pending_.empty())
            return;
        if (!open_) {
            open_ = true;
            slot_ = (slot_ + 1) % kSlots;
            used_ = 0;
            collectAcknowledgements();
            slotFree_ = memory_ && (!sent_[slot_] || X11Progress::processed(lastPut_[slot_]));
        }
        // A lone small piece needs no acknowledgement, whose reply would
        // wake the app's reader thread.
        const bool share = slotFree_ && (pending_.size() > 1 || pendingBytes_ > kSmallBatch);
        for (const Piece& p : pending_) {
            if (share)
                putShared(p);
            else
                putThroughConnection(p);
        }
        pending_.clear();
        pendingBytes_ = 0;
    }

    // What lay in `from` moved by `by`, cleared where it was: one copy of
    // `from` and the clear pixels it moves over its old place.
    void move(xcb_window_t window, xcb_gcontext_t gc, const QRect& from, QPoint by)
    {
        const QRect source = from | from.translated(-by);
        const QRect to = source.translated(by);
        xcb_copy_area(c_, window, window, gc, static_cast<int16_t>(source.x()), static_cast<int16_t>(source.y()),
                      static_cast<int16_t>(to.x()), static_cast<int16_t>(to.y()),
                      static_cast<uint16_t>(source.width()), static_cast<uint16_t>(source.height()));
    }

    void flush()
    {
        send();
        // Asked after every few batches: the reply wakes the app's reader
        // thread, so not after each.
        if (shared_ && ++sinceAcknowledgement_ >= kSlots / 2) {
            acknowledgements_.push_back(xcb_get_input_focus(c_).sequence);
            sinceAcknowledgement_ = 0;
        }
        shared_ = false;
        xcb_flush(c_);
        open_ = false;
    }

private:
    static constexpr int kSlots = 8;
    static constexpr size_t kSlot = size_t(512) << 10;
    static constexpr size_t kSmallBatch = size_t(64) << 10;

    // The replies to those requests, as they come (Qt's reader thread reads
    // them off the socket; nothing waits here).
    void collectAcknowledgements()
    {
        while (!acknowledgements_.empty()) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (!xcb_poll_for_reply(c_, acknowledgements_.front(), &reply, &error))
                return;
            std::free(reply);
            std::free(error);
            X11Progress::replied(acknowledgements_.front());
            acknowledgements_.pop_front();
        }
    }

    explicit Presenter(xcb_connection_t* c)
        : c_(c)
    {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_shm_id);
        if (!ext || !ext->present)
            return;
        const int id = shmget(IPC_PRIVATE, kSlots * kSlot, IPC_CREAT | 0600);
        if (id < 0)
            return;
        void* p = shmat(id, nullptr, 0);
        const xcb_shm_seg_t segment = xcb_generate_id(c_);
        xcb_generic_error_t* error =
            p == reinterpret_cast<void*>(-1) ? nullptr : xcb_request_check(c_, xcb_shm_attach_checked(c_, segment, id, 1));
        // Removed now, the segment lives on until both sides have let go.
        shmctl(id, IPC_RMID, nullptr);
        if (p == reinterpret_cast<void*>(-1))
            return;
        if (error) { // a server on another machine, say
            std::free(error);
            shmdt(p);
            return;
        }
        memory_ = static_cast<uint8_t*>(p);
        segment_ = segment;
    }

    struct Piece {
        xcb_window_t window;
        xcb_gcontext_t gc;
        uint8_t depth;
        QImage image;
        QRect r;
    };

    void putShared(const Piece& p)
    {
        const size_t row = static_cast<size_t>(p.r.width()) * 4;
        const size_t bytes = row * static_cast<size_t>(p.r.height());
        if (used_ + bytes > kSlot) {
            putThroughConnection(p);
            return;
        }
        const size_t offset = static_cast<size_t>(slot_) * kSlot + used_;
        for (int y = 0; y < p.r.height(); ++y)
            std::memcpy(memory_ + offset + static_cast<size_t>(y) * row,
                        p.image.constScanLine(p.r.y() + y) + static_cast<size_t>(p.r.x()) * 4, row);
        const auto w = static_cast<uint16_t>(p.r.width());
        const auto h = static_cast<uint16_t>(p.r.height());
        const xcb_void_cookie_t cookie = xcb_shm_put_image(c_, p.window, p.gc, w, h, 0, 0, w, h,
                                                           static_cast<int16_t>(p.r.x()), static_cast<int16_t>(p.r.y()),
                                                           p.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                                                           static_cast<uint32_t>(offset));
        lastPut_[slot_] = cookie.sequence;
        sent_[slot_] = true;
        shared_ = true;
        used_ += bytes;
    }

    void putThroughConnection(const Piece& p)
    {
        const QRect& r = p.r;
        const size_t row = static_cast<size_t>(r.width()) * 4;
        const size_t limit = std::min<size_t>(size_t(xcb_get_maximum_request_length(c_)) * 4, 256 * 1024) - 64;
        const int rows = std::max(1, static_cast<int>(limit / row));
        for (int y = 0; y < r.height(); y += rows) {
            const int n = std::min(rows, r.height() - y);
            buffer_.resize(row * static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                std::memcpy(buffer_.data() + static_cast<size_t>(i) * row,
                            p.image.constScanLine(r.y() + y + i) + static_cast<size_t>(r.x()) * 4, row);
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, p.window, p.gc, static_cast<uint16_t>(r.width()),
                          static_cast<uint16_t>(n), static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y() + y), 0,
                          p.depth, static_cast<uint32_t>(buffer_.size()), buffer_.data());
        }
    }

    xcb_connection_t* c_;
    uint8_t* memory_ = nullptr;
    xcb_shm_seg_t segment_ = 0;
    int slot_ = 0;
    size_t used_ = 0;
    bool open_ = false;     // a batch is being filled
    bool slotFree_ = true;  // the server is done with this batch's slot
    bool shared_ = false;   // this batch put pixels into it
    int sinceAcknowledgement_ = 0;
    std::vector<Piece> pending_;
    size_t pendingBytes_ = 0;
    std::deque<unsigned int> acknowledgements_;
    unsigned int lastPut_[kSlots] = {};
    bool sent_[kSlots] = {};
    std::vector<uint8_t> buffer_;
};

// Whether pixels of a premultiplied ARGB32 QImage are the window's own: 32
// bits per pixel, 8-bit red, green and blue at the usual places, least
// significant byte first. The depth when they are, else 0.
int directDepth(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return 0;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const int depth = g ? g->depth : 0;
    const xcb_visualid_t visual = a ? a->visual : 0;
    std::free(g);
    std::free(a);
    if (depth != 24 && depth != 32)
        return 0;
    bool bpp32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            bpp32 = f.data->bits_per_pixel == 32;
    if (!bpp32)
        return 0;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff
                        ? depth
                        : 0;
    return 0;
}

// Qt answers every ConfigureNotify of a top-level window with X round trips
// (its position queried again, the frame margins recomputed). A panel has no
// frame and Qt already holds the geometry it asked for, so the echo of a
// plain move is dropped before Qt sees it.
class MoveEchoFilter final : public QAbstractNativeEventFilter {
public:
    static MoveEchoFilter& shared()
    {
        static MoveEchoFilter* filter = [] {
            auto* f = new MoveEchoFilter;
            qGuiApp->installNativeEventFilter(f);
            return f;
        }();
        return *filter;
    }

    struct Entry {
        PetPanel* panel;
        QSize notifiedSize; // the size Qt last heard of
    };
    QHash<quint32, Entry> panels;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || panels.isEmpty())
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        // Sent events (bit 0x80) come from others; Qt must see those.
        if (ev->response_type != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* cn = reinterpret_cast<const xcb_configure_notify_event_t*>(ev);
        // Only the panel's own copy: the root's copy (asked for by the
        // floating layer) is not what Qt hears.
        const auto it = cn->event == cn->window ? panels.find(cn->window) : panels.end();
        if (it == panels.end())
            return false;
        const QRect r(cn->x, cn->y, cn->width, cn->height);
        PetPanel* panel = it->panel;
        const QScreen* screen = panel->windowHandle() ? panel->windowHandle()->screen() : nullptr;
        const QRect g = panel->geometry();
        const bool echo = screen && r.size() == it->notifiedSize
            && r == PetPanel::devicePixelGeometry(g, screen->geometry(), screen->devicePixelRatio())
            && QGuiApplication::screenAt(g.center()) == screen;
        if (!echo)
            it->notifiedSize = r.size();
        return echo;
    }
};

} // namespace

PetPanel::PetPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                          | Qt::BypassWindowManagerHint)
{
    // Must be set before the native window exists.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    shapeFallback_ = x11Display() && !compositorActive();
    if (SelectionWatch* watch = SelectionWatch::compositor())
        connect(watch, &SelectionWatch::ownedChanged, this, [this](bool active) { setShapeFallback(!active); });
    setContentSize(QSize(200, 200));
    winId(); // create the native window now so its input shape can be set
    applyInputShape();
    markWindowType();
    windowHandle()->installEventFilter(this);
    if (x11Display())
        MoveEchoFilter::shared().panels.insert(static_cast<quint32>(winId()), {this, QSize()});
    FloatingLayer::add(winId());
}

PetPanel::~PetPanel()
{
    FloatingLayer::remove(internalWinId());
    if (x11Display())
        MoveEchoFilter::shared().panels.remove(static_cast<quint32>(internalWinId()));
    if (gc_)
        xcb_free_gc(X11Display::connection(), gc_);
}

bool PetPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Pixels sent directly bypass Qt's copy of the window; where the server
    // asks for a part again, Qt must repaint it from the content rather than
    // put back its stale copy.
    if (event->type() == QEvent::Expose && watched == windowHandle())
        update();
    return QWidget::eventFilter(watched, event);
}

bool PetPanel::canPresentDirectly()
{
    if (!Presenter::shared())
        return false;
    const auto window = static_cast<quint32>(winId());
    if (window != presentWindow_) { // first use, or Qt made a new native window
        xcb_connection_t* c = X11Display::connection();
        if (gc_)
            xcb_free_gc(c, gc_);
        gc_ = 0;
        presentWindow_ = window;
        presentDepth_ = directDepth(c, window);
        if (presentDepth_) {
            gc_ = xcb_generate_id(c);
            const uint32_t noExposures = 0;
            xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
    }
    return presentDepth_ != 0;
}

void PetPanel::present(const QImage& picture, const QRect& devicePixels)
{
    const QRect r = devicePixels & picture.rect();
    if (r.isEmpty())
        return;
    if (picture.format() == QImage::Format_ARGB32_Premultiplied && canPresentDirectly()) {
        Presenter::shared()->put(presentWindow_, gc_, static_cast<uint8_t>(presentDepth_), picture, r);
    } else {
        // Device pixels to points, rounded outwards.
        const qreal dpr = picture.devicePixelRatio();
        update(QRect(QPoint(static_cast<int>(std::floor(r.left() / dpr)), static_cast<int>(std::floor(r.top() / dpr))),
                     QPoint(static_cast<int>(std::ceil((r.right() + 1) / dpr)) - 1,
                            static_cast<int>(std::ceil((r.bottom() + 1) / dpr)) - 1)));
    }
    applyPendingMove();
}

QRect PetPanel::devicePixelGeometry(const QRect& points, const QRect& screen, qreal scale)
{
    // A screen's top-left is the same in points and in device pixels; the
    // rest scales from there.
    const QPoint origin = screen.topLeft();
    return QRect((points.topLeft() - origin) * scale + origin, points.size() * scale);
}

void PetPanel::presentMoved(const QImage& picture, const QRect& from, QPoint by)
{
    const QRect r = picture.rect();
    // Only a redirected window keeps all of its pixels to move; the shape
    // fallback's window has none to keep. Outside `from` the window is clear:
    // what the copy brings over the old place from there clears it, if it
    // lies in the window.
    if (!shapeFallback_ && r.contains(from | from.translated(-by)) && r.contains(from.translated(by))
        && picture.format() == QImage::Format_ARGB32_Premultiplied && canPresentDirectly()) {
        Presenter::shared()->move(presentWindow_, gc_, from, by);
        applyPendingMove();
        return;
    }
    present(picture, from | from.translated(by));
}

void PetPanel::flushPresented()
{
    for (const QPointer<PetPanel>& panel : std::exchange(pendingMoves(), {})) {
        if (panel)
            panel->applyPendingMove();
    }
    if (Presenter* p = Presenter::shared())
        p->flush();
}

void PetPanel::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == ignoresMouse_)
        return;
    ignoresMouse_ = ignores;
    ++inputShapeChanges_;
    applyInputShape();
}

void PetPanel::applyInputShape()
{
    Display* dpy = x11Display();
    if (!dpy)
        return;
    const auto win = static_cast<::Window>(winId());
    if (ignoresMouse_)
        XShapeCombineRectangles(dpy, win, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    else
        XShapeCombineMask(dpy, win, ShapeInput, 0, 0, None, ShapeSet);
    XFlush(dpy);
}

// Compositors read the window's type and _COMPTON_SHADOW to decide on a
// shadow; one drawn around the whole (mostly invisible) panel would frame the
// pet in a rectangle. No window manager reads the type of a panel, which
// bypasses it; a dock (above other windows, on every desktop, never focused,
// not listed) is what a pet is, and docks are what compositors commonly
// leave without shadows and open/close effects. Qt's own choice for a tool
// window, utility, gets a shadow like any ordinary window.
void PetPanel::markWindowType()
{
    xcb_connection_t* c = X11Display::connection();
    if (!c || !x11Display())
        return;
    static const auto atoms = [c] {
        const char* names[] = {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK", "_COMPTON_SHADOW"};
        xcb_intern_atom_cookie_t cookies[3];
        for (int i = 0; i < 3; ++i)
            cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
        std::array<xcb_atom_t, 3> a{};
        for (int i = 0; i < 3; ++i) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookies[i], nullptr);
            a[static_cast<size_t>(i)] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(r);
        }
        return a;
    }();
    if (std::find(atoms.begin(), atoms.end(), xcb_atom_t(XCB_ATOM_NONE)) != atoms.end())
        return;
    const auto window = static_cast<xcb_window_t>(winId());
    const xcb_atom_t dock = atoms[1];
    const uint32_t noShadow = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[0], XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[2], XCB_ATOM_CARDINAL, 32, 1, &noShadow);
}

void PetPanel::setShapeFallback(bool on)
{
    if (on == shapeFallback_)
        return;
    shapeFallback_ = on;
    if (!on)
        clearMask();
    emit shapeFallbackChanged(on);
}

void PetPanel::setContentSize(QSize size)
{
    if (size == contentSize_)
        return;
    contentSize_ = size;
    resize(size + QSize(2 * kMoveSlack, 0));
    place(contentTopLeft_, false);
}

void PetPanel::setFrameOrigin(QPointF origin)
{
    // The bottom-left corner in y-up points is the top-left corner in Qt.
    const QPointF topLeft = Screens::shared().toQt(QPointF(origin.x(), origin.y() + contentSize_.height()));
    place(QPoint(static_cast<int>(std::round(topLeft.x())), static_cast<int>(std::round(topLeft.y()))), isVisible());
}

void PetPanel::place(QPoint contentTopLeft, bool withNextFrame)
{
    const int previousX = contentTopLeft_.x();
    contentTopLeft_ = contentTopLeft;
    const QPoint window = pendingMove_.value_or(pos());
    if (QRect(window, size()).contains(QRect(contentTopLeft, contentSize_)))
        return;
    // Most of the room ahead of content moving sideways, so a walk moves the
    // window seldom; content moving only up or down is centred.
    const int room = width() - contentSize_.width();
    int x = contentTopLeft.x() - room / 2;
    if (contentTopLeft.x() > previousX)
        x = contentTopLeft.x() - room / 8;
    else if (contentTopLeft.x() < previousX)
        x = contentTopLeft.x() - room + room / 8;
    const QPoint target(x, contentTopLeft.y());
    if (withNextFrame) {
        // Moved together with the frame drawn for the new place, so the
        // compositor never shows the old picture at the new place.
        if (!pendingMove_)
            pendingMoves().push_back(this);
        pendingMove_ = target;
    } else {
        pendingMove_.reset();
        if (target != pos())
            move(target);
    }
}

void PetPanel::applyPendingMove()
{
    if (!pendingMove_)
        return;
    const QPoint target = *pendingMove_;
    pendingMove_.reset();
    if (target == pos())
        return;
    // The frame drawn for the new place goes out first; Qt sends the move
    // at once, so both reach the server in one write.
    if (Presenter* p = Presenter::shared())
        p->send();
    move(target);
}

QList<QPointer<PetPanel>>& PetPanel::pendingMoves()
{
    static QList<QPointer<PetPanel>> panels;
    return panels;
}

QRect PetPanel::contentRect() const
{
    return QRect(contentTopLeft_ - pendingMove_.value_or(pos()), contentSize_);
}

QRectF PetPanel::frame() const
{
    return Screens::shared().rectFromQt(QRectF(QRect(contentTopLeft_, contentSize_)));
}

void PetPanel::orderFrontRegardless()
{
    applyPendingMove();
    show();
    if (x11Display())
        raise();
}

void PetPanel::orderOut()
{
    applyPendingMove();
    hide();
}

void PetPanel::setShapeFromAlpha(const QImage& picture)
{
    if (!shapeFallback_)
        return;
    // Pixels at least half opaque (an unblended faint pixel shows dark).
    QImage alpha = picture.createAlphaMask(Qt::ThresholdAlphaDither);
    alpha.setDevicePixelRatio(1.0);
    QRegion region(QBitmap::fromImage(alpha));
    const qreal dpr = picture.devicePixelRatio();
    if (dpr != 1.0) {
        QRegion scaled;
        for (const QRect& r : region)
            scaled += QRect(std::floor(r.x() / dpr), std::floor(r.y() / dpr), std::ceil(r.width() / dpr) + 1,
                            std::ceil(r.height() / dpr) + 1);
        region = scaled;
    }
    // An empty mask would show the whole panel; keep one invisible pixel.
    if (region.isEmpty())
        region = QRegion(0, 0, 1, 1);
    if (region != mask())
        setMask(region);
}

bool PetPanel::compositorActive()
{
    const SelectionWatch* watch = SelectionWatch::compositor();
    return watch && watch->owned();
}

} // namespace zumbly
