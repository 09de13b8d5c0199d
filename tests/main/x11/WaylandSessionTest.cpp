// On a Wayland desktop the session asks Qt programs for Wayland, which
// cannot place the pets or keep them above other windows: Zumbly runs on X11
// through XWayland whatever the session asks for.
#include "WindowsNamed.h"
#include "support/TestEnv.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using zumbly::testing::ChildProcess;
using zumbly::testing::waitFor;
using zumbly::testing::windowsNamed;

class WaylandSession : public ::testing::TestWithParam<const char*> {};

TEST_P(WaylandSession, TheProgramStillRunsOnX11)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", GetParam());
    env.insert("WAYLAND_DISPLAY", "wayland-0"); // a compositor that is not there
    env.insert("XDG_SESSION_TYPE", "wayland");
    ChildProcess app;
    app.setProcessEnvironment(env);
    app.start(zumbly::testing::zumblyExe(), {});
    ASSERT_TRUE(app.waitForStarted());
    EXPECT_TRUE(waitFor([&] {
        return app.state() != QProcess::Running || windowsNamed(qEnvironmentVariable("DISPLAY"), "^Zumbly$") >= 1;
    }));
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().toStdString();
    EXPECT_GE(windowsNamed(qEnvironmentVariable("DISPLAY"), "^Zumbly$"), 1) << "no main window on the X server";
    ::kill(pid_t(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.readAllStandardError().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandSession, ::testing::Values("wayland", "wayland;xcb"),
                         [](const auto& info) { return info.index == 0 ? "Wayland" : "WaylandThenXcb"; });

} // namespace
