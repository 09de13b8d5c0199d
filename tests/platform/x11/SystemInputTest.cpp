// The main loop's input sample against the X server's own pointer.
#include "platform/Screens.h"
#include "platform/SystemInput.h"
#include "support/Desktop.h"
#include "support/FakeIdleServices.h"

#include <gtest/gtest.h>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

void pointer(const QStringList& args) { run("xdotool", args); }

void warp(QPoint p) { pointer({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}); }

QPointF yUp(QPoint qt) { return Screens::shared().fromQt(QPointF(qt)); }

bool screenSaverExtension() { return run("xdpyinfo", {"-queryExtensions"}).contains("MIT-SCREEN-SAVER"); }

} // namespace

TEST(X11SystemInput, ASampleIsAtMostOneSampleBehindThePointer)
{
    X11SystemInput input;
    for (const QPoint p : {QPoint(100, 200), QPoint(700, 450), QPoint(30, 790)}) {
        warp(p);
        input.sample();
        EXPECT_EQ(input.sample().mouse, yUp(p)) << p.x() << "," << p.y();
    }
}

TEST(X11SystemInput, AfterAPauseTheAnswerWaitingSinceBeforeItIsNotUsed)
{
    X11SystemInput input;
    warp(QPoint(100, 200));
    input.sample();
    wait(50); // the next query goes out, answered before the pointer moves
    warp(QPoint(600, 300));
    pointer({"mousedown", "1"});
    wait(300);
    const InputSample s = input.sample();
    pointer({"mouseup", "1"});
    EXPECT_EQ(s.mouse, yUp(QPoint(600, 300)));
    EXPECT_TRUE(s.buttonsDown);
}

// XWayland has no MIT-SCREEN-SAVER extension (run by tests/platform's
// CMakeLists.txt on such a server): the session's idle monitor tells it.
TEST(X11SystemInput, WithoutTheScreenSaverExtensionTheSessionTellsTheIdleTime)
{
    if (screenSaverExtension())
        GTEST_SKIP() << "needs an X server without the MIT-SCREEN-SAVER extension";
    FakeIdleServices session;
    ASSERT_TRUE(session.publish({125'000, std::nullopt}));
    X11SystemInput input;
    EXPECT_TRUE(waitFor([&] { return input.sample().userIdle == 125.0; })) << input.sample().userIdle;
}
