#include "support/TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// Started where there is no X server (a console, ssh, a broken session, a
// Wayland desktop without XWayland), the app says what it needs instead of
// Qt's abort and its advice to reinstall.
TEST(NoDisplay, TheAppSaysItNeedsAnX11DisplayAndExits)
{
    struct Case {
        const char* what;
        const char* display; // unset when null
        bool wayland;        // a Wayland session's variables
    };
    for (const Case c : {Case{"unset", nullptr, false}, Case{"nothing answers", ":9873", false},
                         Case{"Wayland without XWayland", nullptr, true}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        if (c.display)
            env.insert("DISPLAY", c.display);
        if (c.wayland) {
            env.insert("WAYLAND_DISPLAY", "wayland-0");
            env.insert("QT_QPA_PLATFORM", "wayland");
            env.insert("XDG_SESSION_TYPE", "wayland");
        }
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(zumbly::testing::zumblyExe(), {});
        ASSERT_TRUE(app.waitForFinished(20000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(app.exitCode(), 1) << c.what;
        EXPECT_EQ(app.readAllStandardError(),
                  "Zumbly needs an X11 display, and none could be opened (is DISPLAY set?). On a Wayland desktop "
                  "that display is XWayland, which must be installed and turned on.\n")
            << c.what;
    }
}
