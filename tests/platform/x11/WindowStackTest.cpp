// The X server's stacking order of the process's own windows.
#include "platform/WindowStack.h"
#include "support/Waiting.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace zumbly;

TEST(WindowStack, FollowsTheServersOrderAsWindowsAreRaised)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    std::array<QWidget, 3> windows;
    for (int i = 0; i < 3; ++i) {
        // Each window starts 40 points right of the last and is 200 wide, so all three overlap and
        // only their stacking decides which one shows.
        windows[i].setGeometry(100 + 40 * i, 100, 200, 150);
        windows[i].show();
    }
    ASSERT_TRUE(zumbly::testing::waitFor([&] {
        return std::all_of(windows.begin(), windows.end(), [](const QWidget& w) { return w.windowHandle()->isExposed(); });
    }));
    QWidget* a = &windows[0];
    QWidget* b = &windows[1];
    QWidget* c = &windows[2];

    // The list passed in is in a different order from the expected one, so a match shows the
    // result comes from the server's stack; c, shown last, is on top.
    EXPECT_EQ(WindowStack::backToFront({c, a, b}), (QList<QWidget*>{a, b, c})) << "shown last, on top";
    a->raise();
    EXPECT_EQ(WindowStack::backToFront({a, b, c}), (QList<QWidget*>{b, c, a}));
    // Lowering c puts it beneath b, which was the bottom window.
    c->lower();
    EXPECT_EQ(WindowStack::backToFront({a, b, c}), (QList<QWidget*>{c, b, a}));
}
