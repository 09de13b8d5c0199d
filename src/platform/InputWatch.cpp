#include "platform/InputWatch.h"

#include "platform/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zumbly {

namespace {

constexpr uint32_t kRawInput = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
    | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;

// The process's one selection of raw input on the root window, held while any
// watch is armed: a selection is per client, window and device, so two
// watches selecting apart would undo each other.
class RawInput final : public QAbstractNativeEventFilter {
public:
    // Null off X11 and on servers before X Input 2.1 (which send raw events
    // only while no client grabs the device).
    static RawInput* shared()
    {
        static RawInput* raw = []() -> RawInput* {
            auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            xcb_connection_t* c = X11Display::connection();
            if (!x11 || !x11->display() || !c)
                return nullptr;
            const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
            if (!ext || !ext->present)
                return nullptr;
            // Qt asked for its version on this connection first (2.4), and
            // the server refuses a lower one than asked before: ask the
            // highest xcb knows, which Qt's cannot exceed.
            xcb_input_xi_query_version_reply_t* v = xcb_input_xi_query_version_reply(
                c, xcb_input_xi_query_version(c, XCB_INPUT_MAJOR_VERSION, XCB_INPUT_MINOR_VERSION), nullptr);
            const bool recent = v && (v->major_version > 2 || (v->major_version == 2 && v->minor_version >= 1));
            std::free(v);
            if (!recent)
                return nullptr;
            auto* r = new RawInput(c, static_cast<xcb_window_t>(DefaultRootWindow(x11->display())), ext->major_opcode);
            qGuiApp->installNativeEventFilter(r);
            return r;
        }();
        return raw;
    }

    void add(InputWatch* watch)
    {
        if (armed_.empty())
            select(kRawInput);
        armed_.push_back(watch);
    }

    void remove(InputWatch* watch)
    {
        std::erase(armed_, watch);
        if (armed_.empty())
            select(0);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_ge_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_GE_GENERIC || ev->extension != opcode_)
            return false;
        switch (ev->event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_MOTION:
            break;
        default:
            return false; // Qt's own (device and hierarchy changes, its windows' input)
        }
        // Every watch armed now heard it; a slot may arm, disarm or delete
        // watches while the others are told.
        std::vector<QPointer<InputWatch>> heard(armed_.begin(), armed_.end());
        for (const auto& w : heard)
            w->disarm();
        for (const auto& w : heard)
            if (w)
                emit w->activity();
        // Qt selects no raw events and has no use for them; those still on
        // their way after the last watch disarmed end here too.
        return true;
    }

private:
    RawInput(xcb_connection_t* c, xcb_window_t root, uint8_t opcode) : c_(c), root_(root), opcode_(opcode) {}

    void select(uint32_t mask)
    {
        // For the master devices: Qt's own selection on the root window is
        // for all devices, which this one neither replaces nor changes.
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } m{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
        xcb_input_xi_select_events(c_, root_, 1, &m.head);
        // Arming is usually the last thing before the event loop waits.
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    uint8_t opcode_;
    std::vector<InputWatch*> armed_;
};

} // namespace

InputWatch::InputWatch(QObject* parent) : QObject(parent) {}

InputWatch::~InputWatch() { disarm(); }

bool InputWatch::available() const { return RawInput::shared() != nullptr; }

void InputWatch::arm()
{
    RawInput* raw = RawInput::shared();
    if (armed_ || !raw)
        return;
    armed_ = true;
    raw->add(this);
}

void InputWatch::disarm()
{
    if (!armed_)
        return;
    armed_ = false;
    RawInput::shared()->remove(this);
}

bool InputWatch::armed() const { return armed_; }

} // namespace zumbly
