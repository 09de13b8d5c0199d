/*
 * Tracks whether a per-screen X selection has an owner. make() interns the atom named by the
 * prefix plus the default screen's number. When the server has XFixes, it subscribes to that
 * selection's owner events on the root window, reads the current owner once, and installs the
 * object as a native event filter. From then on nativeEventFilter keeps owned_ current and emits
 * ownedChanged on each change. Without XFixes, firstEvent_ stays 0 and owned() asks the server on
 * every call.
 */
#include "platform/SelectionWatch.h"

#include "platform/X11Display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace zumbly {

SelectionWatch* SelectionWatch::compositor()
{
    // The function-local static makes the watch once, on the first call. A null result, as off
    // X11, stays null for the rest of the process.
    static SelectionWatch* watch = make("_NET_WM_CM_S");
    return watch;
}

SelectionWatch* SelectionWatch::systemTray()
{
    static SelectionWatch* watch = make("_NET_SYSTEM_TRAY_S");
    return watch;
}

SelectionWatch* SelectionWatch::make(const char* prefix)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = X11Display::connection();
    if (!x11 || !x11->display() || !c)
        return nullptr;
    auto* w = new SelectionWatch;
    const int screen = DefaultScreen(x11->display());
    // For example, "_NET_WM_CM_S" on screen 0 gives "_NET_WM_CM_S0".
    const QByteArray name = prefix + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    // With no reply the atom stays NONE, so no events are selected and queryOwner() returns false.
    w->selection_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);

    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    // The version must be asked before any other XFixes request.
    xcb_xfixes_query_version_reply_t* version =
        ext && ext->present ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr)
                            : nullptr;
    if (version && w->selection_ != XCB_ATOM_NONE) {
        // The events a new owner and a vanished owner send; selected
        // before the owner is read, so no change falls in between.
        const uint32_t mask = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
        xcb_xfixes_select_selection_input(c, static_cast<xcb_window_t>(DefaultRootWindow(x11->display())),
                                          w->selection_, mask);
        w->firstEvent_ = ext->first_event;
        // This is read after the subscription, so every later change arrives as an event.
        w->owned_ = w->queryOwner();
        qGuiApp->installNativeEventFilter(w);
    }
    std::free(version);
    return w;
}

// A nonzero firstEvent_ means events keep owned_ current; otherwise the answer is a round trip to
// the server.
bool SelectionWatch::owned() const { return firstEvent_ ? owned_ : queryOwner(); }

bool SelectionWatch::queryOwner() const
{
    xcb_connection_t* c = X11Display::connection();
    if (!c || selection_ == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* r =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr);
    const bool owned = r && r->owner != XCB_NONE;
    std::free(r);
    return owned;
}

bool SelectionWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type only marks events sent by clients, so it is masked off. The
    // XFixes selection notify code is the extension's base plus its offset.
    if ((ev->response_type & 0x7f) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto* sn = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(ev);
    if (sn->selection != selection_)
        return false;
    const bool owned = sn->owner != XCB_NONE;
    if (owned != owned_) {
        owned_ = owned;
        // The signal fires only on a real change, not on each new owner.
        emit ownedChanged(owned);
    }
    // Qt follows the selection too.
    return false;
}

} // namespace zumbly
