#include "platform/PetPanel.h"

#include "platform/Screens.h"

#include <QAbstractNativeEventFilter>
#include <QBitmap>
#include <QGuiApplication>
#include <QHash>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

#include <cmath>

namespace zumbly {

namespace {

Display* x11Display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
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
        const auto it = panels.find(cn->window);
        if (it == panels.end())
            return false;
        const QRect r(cn->x, cn->y, cn->width, cn->height);
        PetPanel* panel = it->panel;
        const bool echo = r.size() == it->notifiedSize && r == panel->geometry() && panel->windowHandle()
            && QGuiApplication::screenAt(r.center()) == panel->windowHandle()->screen();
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
    resize(200, 200);
    winId(); // create the native window now so its input shape can be set
    applyInputShape();
    if (x11Display())
        MoveEchoFilter::shared().panels.insert(static_cast<quint32>(winId()), {this, QSize()});
}

PetPanel::~PetPanel()
{
    if (x11Display())
        MoveEchoFilter::shared().panels.remove(static_cast<quint32>(internalWinId()));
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

void PetPanel::setContentSize(QSize size)
{
    if (size != this->size())
        resize(size);
}

void PetPanel::setFrameOrigin(QPointF origin)
{
    // The bottom-left corner in y-up points is the top-left corner in Qt.
    const QPointF topLeft = Screens::shared().toQt(QPointF(origin.x(), origin.y() + height()));
    const QPoint p(static_cast<int>(std::round(topLeft.x())), static_cast<int>(std::round(topLeft.y())));
    if (p != pos())
        move(p);
}

QRectF PetPanel::frame() const { return Screens::shared().rectFromQt(QRectF(geometry())); }

void PetPanel::orderFrontRegardless()
{
    show();
    if (x11Display())
        raise();
}

void PetPanel::orderOut() { hide(); }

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
    Display* dpy = x11Display();
    if (!dpy)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
    const Atom atom = XInternAtom(dpy, name.constData(), False);
    return XGetSelectionOwner(dpy, atom) != None;
}

} // namespace zumbly
