// A pet panel tells compositors to draw no shadow around it: one would frame
// the pet in the rectangle of its mostly transparent window.
#include "platform/PetPanel.h"
#include "support/Waiting.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zumbly;
using zumbly::testing::waitFor;

namespace {

xcb_connection_t* connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a window's property of the given type (none when it
// is missing or of another type).
std::vector<uint32_t> property(WId window, const char* name, xcb_atom_t type)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, static_cast<xcb_window_t>(window), atom(name), type, 0, 64),
        nullptr);
    std::vector<uint32_t> values;
    if (r && r->type == type && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        values.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return values;
}

} // namespace

TEST(PetPanelOnX11, IsADockWithoutACompositorShadowEachTimeItShows)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    PetPanel panel;
    for (int showing = 1; showing <= 2; ++showing) {
        panel.orderFrontRegardless();
        ASSERT_TRUE(waitFor([&] { return panel.windowHandle()->isExposed(); }));
        EXPECT_EQ(property(panel.winId(), "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM),
                  std::vector<uint32_t>{atom("_NET_WM_WINDOW_TYPE_DOCK")})
            << "showing " << showing;
        EXPECT_EQ(property(panel.winId(), "_COMPTON_SHADOW", XCB_ATOM_CARDINAL), std::vector<uint32_t>{0})
            << "showing " << showing;
        panel.orderOut();
        ASSERT_TRUE(waitFor([&] { return !panel.windowHandle()->isExposed(); }));
    }
}
