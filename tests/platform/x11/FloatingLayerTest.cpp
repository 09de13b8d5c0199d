// Pet panels over ordinary windows on a real X server, with or without a
// window manager (ZUMBLY_TEST_WM names the one with-xvfb started).
#include "support/Waiting.h"

#include "platform/FloatingLayer.h"
#include "platform/PetPanel.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

// Qt's own X connection, so these queries see the windows Qt has made.
xcb_connection_t* connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// The window's ancestor directly under the root (a window manager's frame,
// or the window itself).
struct Tree {
    // The root window, the parent, and the children in the stacking order the server reports.
    xcb_window_t root = XCB_NONE;
    xcb_window_t parent = XCB_NONE;
    QList<xcb_window_t> children;
};

// Returns an empty Tree, with both windows XCB_NONE, when the query has no reply. The reply is
// freed with free().
Tree tree(xcb_window_t w)
{
    Tree t;
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(connection(), xcb_query_tree(connection(), w), nullptr);
    if (!r)
        return t;
    t.root = r->root;
    t.parent = r->parent;
    const xcb_window_t* kids = xcb_query_tree_children(r);
    t.children = QList<xcb_window_t>(kids, kids + xcb_query_tree_children_length(r));
    std::free(r);
    return t;
}

// Climbs through the parents until the next one is the root. Under a window manager this gives the
// frame, and without one it gives the window itself.
xcb_window_t topLevel(xcb_window_t w)
{
    for (Tree t = tree(w); t.parent != XCB_NONE && t.parent != t.root; t = tree(w))
        w = t.parent;
    return w;
}

// Where each window stands in the root's stacking order, bottom first (-1
// for one not found).
QList<qsizetype> places(const QList<xcb_window_t>& windows)
{
    // The root's children come bottom first, so a larger index means higher in the stack. The root
    // is taken from the first window.
    const QList<xcb_window_t> order = tree(tree(windows.first()).root).children;
    QList<qsizetype> at;
    for (xcb_window_t w : windows)
        at << order.indexOf(topLevel(w));
    return at;
}

// True only when every window was found and each stands above the one before. {3, 5, 9} passes,
// while {3, -1} and {-1, 4} fail.
bool strictlyRising(const QList<qsizetype>& places)
{
    for (qsizetype i = 1; i < places.size(); ++i) {
        if (places[i - 1] < 0 || places[i] <= places[i - 1])
            return false;
    }
    return true;
}

std::string describe(const QList<qsizetype>& places)
{
    std::string s;
    for (qsizetype p : places)
        s += std::to_string(p) + ' ';
    return s;
}

// winId() also makes the native window if it does not exist yet.
xcb_window_t id(const QWidget& w) { return static_cast<xcb_window_t>(w.winId()); }

bool underWindowManager() { return qEnvironmentVariableIsSet("ZUMBLY_TEST_WM"); }

// Two panels standing on the bottom of the screen, shown first, and an
// ordinary window of ours that covers both.
class FloatingLayerTest : public ::testing::Test {
protected:
    // Shows low, then high, as panels. It sets up the ordinary window without showing it, and
    // waits until high is stacked above low.
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "needs an X server";
        low.setGeometry(300, 560, 200, 200);
        high.setGeometry(420, 560, 200, 200);
        low.orderFrontRegardless();
        high.orderFrontRegardless();
        ordinary.setWindowTitle("ordinary");
        ordinary.setGeometry(200, 420, 600, 300);
        ASSERT_TRUE(waitFor([&] { return strictlyRising(places({id(low), id(high)})); }));
    }

    // The ordinary window under the panels, the panels in their own order.
    ::testing::AssertionResult panelsOnTop(const QList<xcb_window_t>& under)
    {
        QList<xcb_window_t> windows = under;
        windows << id(low) << id(high);
        // Allows the panels up to 3000 ms to get back on top before reporting where each window
        // stands.
        if (waitFor([&] { return strictlyRising(places(windows)); }, 3000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "bottom-first places: " << describe(places(windows));
    }

    PetPanel low;
    PetPanel high;
    QWidget ordinary;
};

// After each way of bringing the ordinary window up, the panels must return above it, and neither
// panel may end up with the focus.
TEST_F(FloatingLayerTest, PanelsComeBackAboveOurOwnWindowHoweverItComesUp)
{
    const struct {
        const char* what;
        std::function<void(QWidget&)> bringUp;
    } ways[] = {
        {"shown", [](QWidget& w) { w.show(); }},
        {"raised", [](QWidget& w) { w.raise(); }},
        {"raised again", [](QWidget& w) { w.raise(); }},
        {"activated", [](QWidget& w) { w.activateWindow(); }},
        {"hidden and shown", [](QWidget& w) {
             w.hide();
             // The pause lets the hide reach the server before the window is shown again.
             wait(100);
             w.show();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        way.bringUp(ordinary);
        wait(100);
        EXPECT_TRUE(panelsOnTop({id(ordinary)}));
    }
    EXPECT_NE(QGuiApplication::focusWindow(), low.windowHandle());
    EXPECT_NE(QGuiApplication::focusWindow(), high.windowHandle());
}

TEST_F(FloatingLayerTest, WindowsFloatingOverOrdinaryOnesStayAboveThePanels)
{
    // The window is stacked with a raw configure request, which a window manager may handle its
    // own way.
    if (underWindowManager())
        GTEST_SKIP() << "places a client window by hand";
    ordinary.show();
    ASSERT_TRUE(panelsOnTop({id(ordinary)}));
    // Something that floats like a menu or a notification, shown last.
    QWidget floating(nullptr, Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    floating.setGeometry(350, 600, 100, 100);
    floating.show();
    ASSERT_TRUE(panelsOnTop({id(ordinary)}));
    ASSERT_TRUE(waitFor([&] { return strictlyRising(places({id(high), id(floating)})); }));

    // The ordinary window comes up between the panels and the floating one.
    const uint32_t values[] = {id(high), XCB_STACK_MODE_ABOVE};
    // Puts the ordinary window directly above high, below the floating one. The panels must come
    // back above it and still stay under the floating window.
    xcb_configure_window(connection(), id(ordinary), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(connection());
    EXPECT_TRUE(panelsOnTop({id(ordinary)}));
    EXPECT_TRUE(strictlyRising(places({id(high), id(floating)}))) << describe(places({id(high), id(floating)}));
}

TEST_F(FloatingLayerTest, PanelsComeBackAboveAnotherProgramsWindow)
{
    ChildProcess logo;
    logo.start("xlogo", {"-geometry", "500x300+150+400"});
    ASSERT_TRUE(logo.waitForStarted());
    xcb_window_t logoWindow = XCB_NONE;
    // Polls xdotool until a visible XLogo window is found. Empty output parses to 0, which is
    // XCB_NONE, so the poll goes on.
    ASSERT_TRUE(waitFor([&] {
        ChildProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--class", "XLogo"});
        search.waitForFinished();
        logoWindow = search.readAllStandardOutput().trimmed().split('\n').first().toUInt();
        return logoWindow != XCB_NONE;
    }));
    EXPECT_TRUE(panelsOnTop({logoWindow})) << "mapped";

    ordinary.show();
    EXPECT_TRUE(panelsOnTop({logoWindow, id(ordinary)}));

    // The program raises its window; the window manager raises the frame.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowraise", QString::number(logoWindow)}), 0);
    // The raised window must end up above our ordinary one, and the panels above both.
    EXPECT_TRUE(panelsOnTop({id(ordinary), logoWindow})) << "raised";
}

TEST_F(FloatingLayerTest, MovingWindowsAroundReadsNoStackingOrder)
{
    ordinary.show();
    ASSERT_TRUE(panelsOnTop({id(ordinary)}));
    // Lets the reads made while the windows first came up finish before the count is taken.
    wait(300);
    const int reads = FloatingLayer::stackReads();
    for (int step = 0; step < 40; ++step) {
        low.move(300 + step, 560);
        // The vertical offset steps through 0, 1 and 2, so the panels move in both directions.
        high.move(420 - step, 560 - step % 3);
        if (step % 10 == 0)
            ordinary.setGeometry(200 + step, 420, 600 + step, 300);
        wait(10);
    }
    wait(300);
    // Forty steps of moves and resizes must not have read the stacking order even once.
    EXPECT_EQ(FloatingLayer::stackReads(), reads);
    EXPECT_TRUE(panelsOnTop({id(ordinary)}));
}

} // namespace
