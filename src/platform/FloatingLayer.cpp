#include "platform/FloatingLayer.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace zumbly::FloatingLayer {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Every structure event starts with the window told and the window it is
// about.
struct StructureHead {
    uint8_t responseType;
    uint8_t pad;
    uint16_t sequence;
    xcb_window_t event;
    xcb_window_t window;
};

// The root window's substructure events tell of every window mapped or
// restacked at the top level, whoever did it: our own windows without a
// window manager, a window manager's frames, programs that raise themselves.
// They come for moves too; those and the panels' own moves are dropped at
// once, and only a mapped window or a restack reads the stacking order.
class Layer final : public QAbstractNativeEventFilter {
public:
    static Layer* shared()
    {
        static Layer* layer = []() -> Layer* {
            auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            // Off X11 (the offscreen platform) the interface exists but has
            // no display.
            if (!x11 || !x11->display() || !x11->connection())
                return nullptr;
            auto* l = new Layer(x11->connection(), DefaultRootWindow(x11->display()));
            qGuiApp->installNativeEventFilter(l);
            return l;
        }();
        return layer;
    }

    QSet<xcb_window_t> panels;
    int reads = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        // Exact types: events sent by other clients carry no stacking news.
        switch (ev->response_type) {
        case XCB_PROPERTY_NOTIFY: {
            // A window manager may list its new stacking order only after
            // the frames moved (Qt asks for the root's property changes).
            const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
            if (pn->window == root_ && pn->atom == stackingAtom_)
                schedule();
            return false;
        }
        case XCB_CREATE_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            break;
        default:
            return false;
        }
        StructureHead head;
        std::memcpy(&head, ev, sizeof head);
        if (head.event != root_ || head.window == root_)
            return false;
        switch (ev->response_type) {
        case XCB_CREATE_NOTIFY: {
            const auto* cn = reinterpret_cast<const xcb_create_notify_event_t*>(ev);
            known_.insert(cn->window, {QRect(cn->x, cn->y, cn->width, cn->height), XCB_NONE});
            break;
        }
        case XCB_DESTROY_NOTIFY:
        case XCB_REPARENT_NOTIFY: // framed by a window manager, or let go
            known_.remove(head.window);
            break;
        case XCB_MAP_NOTIFY:
            if (!panels.contains(head.window))
                schedule();
            break;
        case XCB_CONFIGURE_NOTIFY:
            configured(*reinterpret_cast<const xcb_configure_notify_event_t*>(ev));
            break;
        case XCB_CIRCULATE_NOTIFY:
            schedule();
            break;
        default:
            break;
        }
        return dropRootChildren_;
    }

private:
    struct Known {
        QRect geometry;
        xcb_window_t below; // XCB_NONE while not known
    };

    // The event does not say whether the window was restacked: one that
    // keeps its geometry, or changes the window right under it, is taken as
    // a restack, so plain moves and resizes read nothing. Windows that
    // bypass the window manager count too: some window managers' frames do.
    void configured(const xcb_configure_notify_event_t& cn)
    {
        if (panels.contains(cn.window))
            return;
        const Known now{QRect(cn.x, cn.y, cn.width, cn.height), cn.above_sibling};
        const auto it = known_.find(cn.window);
        if (it == known_.end() || it->geometry == now.geometry || (it->below != XCB_NONE && it->below != now.below))
            schedule();
        known_.insert(cn.window, now);
    }

    Layer(xcb_connection_t* c, xcb_window_t root)
        : c_(c)
        , root_(root)
    {
        const std::string_view name = "_NET_CLIENT_LIST_STACKING";
        const auto cookie = xcb_intern_atom(c_, 0, static_cast<uint16_t>(name.size()), name.data());
        // Adds the root's substructure events to the mask Qt set; Qt sees
        // the events it asked for itself and no others.
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr));
        const uint32_t qtMask = a ? a->your_event_mask : 0;
        dropRootChildren_ = !(qtMask & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        if (a && dropRootChildren_) {
            const uint32_t mask = qtMask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        }
        Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c_, cookie, nullptr));
        stackingAtom_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A burst of events (a desktop's windows mapped together) is read once.
    void schedule()
    {
        if (pending_ || panels.isEmpty())
            return;
        pending_ = true;
        QTimer::singleShot(0, qGuiApp, [this] { restack(); });
    }

    void restack()
    {
        pending_ = false;
        ++reads;
        const auto treeCookie = xcb_query_tree(c_, root_);
        const auto listCookie = xcb_get_property(c_, 0, root_, stackingAtom_, XCB_ATOM_WINDOW, 0, 1u << 16);
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, treeCookie, nullptr));
        Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(c_, listCookie, nullptr));
        if (!tree)
            return;
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        const QList<xcb_window_t> children(kids, kids + xcb_query_tree_children_length(tree.get()));
        QList<qsizetype> ours;
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (panels.contains(children[i]))
                ours << i;
        }
        if (ours.isEmpty())
            return;
        QList<xcb_window_t> clients;
        if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
            const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
            clients = QList<xcb_window_t>(w, w + xcb_get_property_value_length(list.get()) / 4);
        }

        // The topmost ordinary window above the lowest panel: a window that
        // does not bypass the window manager, or the frame of one of its
        // clients (some frames do bypass it). The window manager's list is
        // not trusted for the order, only for who its clients are.
        const qsizetype from = ours.first();
        QList<xcb_get_window_attributes_cookie_t> cookies;
        for (qsizetype i = from + 1; i < children.size(); ++i)
            cookies << xcb_get_window_attributes(c_, children[i]);
        const QSet<xcb_window_t> frames = topLevels(clients, QSet<xcb_window_t>(children.begin(), children.end()));
        qsizetype top = -1;
        for (qsizetype k = 0; k < cookies.size(); ++k) {
            Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c_, cookies[k], nullptr));
            const qsizetype i = from + 1 + k;
            const bool managed = a && !a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
            if (managed || frames.contains(children[i]))
                top = i;
        }
        if (top < 0)
            return;
        // Each panel under it goes directly above the one before, so the
        // panels keep their order and stay under whatever floats higher.
        xcb_window_t sibling = children[top];
        for (qsizetype i : ours) {
            if (i > top)
                break;
            const uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c_, children[i], XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
            sibling = children[i];
        }
        xcb_flush(c_);
    }

    // The windows directly under the root that hold `windows` (each one
    // itself, or the frame a window manager put it in), asked level by
    // level with every request of a level sent before any reply is awaited.
    QSet<xcb_window_t> topLevels(QList<xcb_window_t> windows, const QSet<xcb_window_t>& rootChildren)
    {
        QSet<xcb_window_t> found;
        for (int depth = 0; depth < 8 && !windows.isEmpty(); ++depth) {
            QList<xcb_query_tree_cookie_t> cookies;
            for (xcb_window_t w : std::as_const(windows)) {
                if (rootChildren.contains(w))
                    found.insert(w);
                else
                    cookies << xcb_query_tree(c_, w);
            }
            windows.clear();
            for (const auto& cookie : cookies) {
                Reply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(c_, cookie, nullptr));
                if (up && up->parent != XCB_NONE && up->parent != root_)
                    windows << up->parent;
            }
        }
        return found;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t stackingAtom_ = XCB_ATOM_NONE;
    bool dropRootChildren_ = true;
    QHash<xcb_window_t, Known> known_;
    bool pending_ = false;
};

} // namespace

void add(WId panel)
{
    if (Layer* layer = Layer::shared())
        layer->panels.insert(static_cast<xcb_window_t>(panel));
}

void remove(WId panel)
{
    if (Layer* layer = Layer::shared())
        layer->panels.remove(static_cast<xcb_window_t>(panel));
}

int stackReads()
{
    const Layer* layer = Layer::shared();
    return layer ? layer->reads : 0;
}

} // namespace zumbly::FloatingLayer
