// The real program on an X desktop with a tray host: a login launch stays in
// the tray with its pets out; launching again shows the main window.
#include "support/TestEnv.h"
#include "support/Desktop.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using zumbly::testing::ChildProcess;
using zumbly::testing::startTrayHost;
using zumbly::testing::wait;
using zumbly::testing::waitFor;

// Visible windows of the program, as "WxH" sizes.
QStringList windows()
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--class", "^zumbly$"});
    search.waitForFinished();
    QStringList sizes;
    for (const QString& id : QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", id});
        geometry.waitForFinished();
        const auto m = QRegularExpression("Geometry: (\\d+x\\d+)").match(QString::fromLatin1(geometry.readAllStandardOutput()));
        if (m.hasMatch())
            sizes << m.captured(1);
    }
    return sizes;
}

TEST(TrayLaunch, LoginLaunchStaysInTheTrayAndReopenShowsTheWindow)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "needs trayer (scripts/setup installs it)";

    ChildProcess trayHost;
    ASSERT_TRUE(startTrayHost(trayHost)) << "the tray host did not take the tray";

    ChildProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(zumbly::testing::zumblyExe(), {"--autostart"});
    ASSERT_TRUE(app.waitForStarted());

    // Sizes tell the windows apart: the paw in the tray is small, a pet's
    // panel is 260 points wide with room on either side to move its picture
    // in, the main window is large.
    const auto count = [&](int minWidth, int maxWidth) {
        int n = 0;
        for (const QString& size : windows()) {
            const int w = size.section('x', 0, 0).toInt();
            n += w >= minWidth && w <= maxWidth;
        }
        return n;
    };
    const auto tray = [&] { return count(1, 64); };
    const auto pets = [&] { return count(200, 400); };
    const auto mainWindow = [&] { return count(600, 10000); };

    ASSERT_TRUE(waitFor([&] { return pets() == 1; })) << "no pet on the desktop";
    EXPECT_TRUE(waitFor([&] { return tray() >= 1; })) << "no paw in the tray";
    wait(1000);
    EXPECT_EQ(mainWindow(), 0) << "a login launch opened the main window: " << windows().join(" ").toStdString();

    // Opening the app again: the running one shows its window, the new launch leaves.
    QProcess again;
    again.start(zumbly::testing::zumblyExe(), {});
    ASSERT_TRUE(again.waitForFinished(20000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return mainWindow() == 1; })) << "the main window did not open";
    EXPECT_EQ(app.state(), QProcess::Running);
}

} // namespace
