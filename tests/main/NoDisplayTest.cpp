#include "support/TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// Started where there is no X server (a console, ssh, a broken session), the
// app says what it needs instead of Qt's abort and its advice to reinstall.
TEST(NoDisplay, TheAppSaysItNeedsAnX11DisplayAndExits)
{
    const char* displays[] = {nullptr, ":9873"}; // unset; set but nothing answers
    for (const char* display : displays) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        if (display)
            env.insert("DISPLAY", display);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(zumbly::testing::zumblyExe(), {});
        ASSERT_TRUE(app.waitForFinished(20000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << (display ? display : "unset");
        EXPECT_EQ(app.exitCode(), 1) << (display ? display : "unset");
        EXPECT_EQ(app.readAllStandardError(),
                  "Zumbly needs an X11 display, and none could be opened (is DISPLAY set?).\n");
    }
}
