// Where the X server holds a pet panel, in its device pixels, is where the
// panel computes it from Qt's geometry in points: its move echoes are then
// told apart at every scale (run at scale 2 by platform_x11_scaled_tests).
#include "platform/PetPanel.h"
#include "support/Waiting.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zumbly;
using zumbly::testing::waitFor;

namespace {

xcb_connection_t* connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// The window's place on the root window and its size, as the server has it.
QRect onServer(WId window)
{
    xcb_connection_t* c = connection();
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window)), nullptr);
    if (!g)
        return {};
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window), g->root, 0, 0), nullptr);
    const QRect r = t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    std::free(t);
    std::free(g);
    return r;
}

} // namespace

TEST(PetPanelOnX11, ItsGeometryInDevicePixelsIsTheServers)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    PetPanel panel;
    panel.setContentSize(QSize(120, 90));
    panel.move(300, 200);
    panel.orderFrontRegardless();
    ASSERT_TRUE(waitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    const QScreen* screen = panel.windowHandle()->screen();
    for (const QPoint at : {QPoint(300, 200), QPoint(301, 200), QPoint(17, 333), QPoint(0, 0)}) {
        panel.move(at);
        const QRect expected = PetPanel::devicePixelGeometry(panel.geometry(), screen->geometry(),
                                                             screen->devicePixelRatio());
        EXPECT_TRUE(waitFor([&] { return onServer(panel.winId()) == expected; }))
            << "at " << at.x() << "," << at.y() << " scale " << screen->devicePixelRatio() << ": server "
            << onServer(panel.winId()).x() << "," << onServer(panel.winId()).y() << " "
            << onServer(panel.winId()).width() << "x" << onServer(panel.winId()).height() << ", computed "
            << expected.x() << "," << expected.y() << " " << expected.width() << "x" << expected.height();
    }
}
