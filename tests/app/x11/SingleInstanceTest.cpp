#include "platform/SingleInstance.h"
#include "support/TestEnv.h"
#include "support/Waiting.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

using zumbly::testing::waitFor;

// This test process plays the running Zumbly; a real second launch of the
// program must ask it to reopen and leave with exit code 0, and one at login
// must leave without asking. The program
// needs an X server to start at all.
TEST(SingleInstance, SecondLaunchAsksTheFirstToReopenAndExits)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    zumbly::SingleInstance first;
    ASSERT_TRUE(first.claim());
    int reopens = 0;
    QObject::connect(&first, &zumbly::SingleInstance::reopenRequested, [&] { ++reopens; });

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    second.start(zumbly::testing::zumblyExe(), {});
    loop.exec();
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second launch kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return reopens > 0; }));
    EXPECT_EQ(reopens, 1);

    // The first one stays the instance: a third launch is turned away too.
    // Launched at login, it leaves without asking for the window.
    second.start(zumbly::testing::zumblyExe(), {"--autostart"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    second.start(zumbly::testing::zumblyExe(), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return reopens > 1; }));
    EXPECT_EQ(reopens, 2);
}
