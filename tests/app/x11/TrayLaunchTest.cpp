// The real program on an X desktop with a tray host: a login launch stays in
// the tray with its pets out; launching again shows the main window. A tray
// that starts after the program (a panel started later at login) gets the
// paw then.
#include "support/TestEnv.h"
#include "support/Desktop.h"
#include "support/FakeTrayWatcher.h"

#include <QDBusArgument>
#include <QDBusMessage>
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

// Visible windows of the program at least `minWidth` and at most `maxWidth`
// wide. Sizes tell them apart: the paw in the tray is small, a pet's panel
// is 260 points wide with room on either side to move its picture in, the
// main window is large.
int count(int minWidth, int maxWidth)
{
    int n = 0;
    for (const QString& size : windows()) {
        const int w = size.section('x', 0, 0).toInt();
        n += w >= minWidth && w <= maxWidth;
    }
    return n;
}
int trayIcons() { return count(1, 64); }
int pets() { return count(200, 400); }
int mainWindows() { return count(600, 10000); }

bool onXWithTrayer()
{
    return qgetenv("QT_QPA_PLATFORM") == "xcb" && !QStandardPaths::findExecutable("trayer").isEmpty();
}

TEST(TrayLaunch, LoginLaunchStaysInTheTrayAndReopenShowsTheWindow)
{
    if (!onXWithTrayer())
        GTEST_SKIP() << "needs an X server and trayer (scripts/setup installs it)";

    ChildProcess trayHost;
    ASSERT_TRUE(startTrayHost(trayHost)) << "the tray host did not take the tray";

    ChildProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(zumbly::testing::zumblyExe(), {"--autostart"});
    ASSERT_TRUE(app.waitForStarted());

    ASSERT_TRUE(waitFor([&] { return pets() == 1; })) << "no pet on the desktop";
    EXPECT_TRUE(waitFor([&] { return trayIcons() >= 1; })) << "no paw in the tray";
    wait(1000);
    EXPECT_EQ(mainWindows(), 0) << "a login launch opened the main window: " << windows().join(" ").toStdString();

    // Opening the app again: the running one shows its window, the new launch leaves.
    QProcess again;
    again.start(zumbly::testing::zumblyExe(), {});
    ASSERT_TRUE(again.waitForFinished(20000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return mainWindows() == 1; })) << "the main window did not open";
    EXPECT_EQ(app.state(), QProcess::Running);
}

// Launched at login before any tray runs: the window opens, since nothing
// else would show that the app runs; an XEmbed tray started later gets the paw.
TEST(TrayLaunch, ATrayStartedLaterGetsThePaw)
{
    if (!onXWithTrayer())
        GTEST_SKIP() << "needs an X server and trayer (scripts/setup installs it)";
    ChildProcess app;
    app.start(zumbly::testing::zumblyExe(), {"--autostart"});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return mainWindows() == 1; })) << "without a tray the window opens";
    EXPECT_EQ(trayIcons(), 0);

    ChildProcess trayHost;
    ASSERT_TRUE(startTrayHost(trayHost)) << "the tray host did not take the tray";
    EXPECT_TRUE(waitFor([&] { return trayIcons() == 1; })) << "no paw in the tray: " << windows().join(" ").toStdString();
}

// A StatusNotifierItem host (waybar, a desktop's panel) started after the
// app: its watcher appears on the session bus, with its host registered at
// once or a moment later (waybar makes the watcher itself, then registers).
class LateStatusNotifierHost : public ::testing::TestWithParam<bool> {};

TEST_P(LateStatusNotifierHost, GetsTheAppsItem)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    const bool hostAtOnce = GetParam();
    ChildProcess app;
    app.start(zumbly::testing::zumblyExe(), {"--autostart"});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return mainWindows() == 1; })) << "without a tray the window opens";

    zumbly::testing::FakeTrayWatcher watcher(hostAtOnce);
    ASSERT_TRUE(watcher.publish());
    if (!hostAtOnce) {
        wait(1500); // no host yet: nothing to show an item
        EXPECT_TRUE(watcher.items().isEmpty());
        watcher.registerHost();
    }
    ASSERT_TRUE(waitFor([&] { return !watcher.items().isEmpty(); })) << "the app registered no item";
    ASSERT_EQ(watcher.items().size(), 1);

    // The item is the app's: its title, and the paw at tray sizes.
    const QString item = watcher.items().front();
    const auto get = [&](const char* property) {
        QDBusMessage m = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
        m << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(property);
        const QDBusMessage reply = watcher.service().connection().call(m);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    };
    EXPECT_EQ(get("Title").toString(), QStringLiteral("Zumbly"));
    QList<int> widths;
    const QDBusArgument pixmaps = get("IconPixmap").value<QDBusArgument>();
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int w = 0, h = 0;
        QByteArray argb;
        pixmaps.beginStructure();
        pixmaps >> w >> h >> argb;
        pixmaps.endStructure();
        widths << w;
    }
    pixmaps.endArray();
    EXPECT_TRUE(widths.contains(16) && widths.contains(22)) << widths.size();
}

INSTANTIATE_TEST_SUITE_P(Tray, LateStatusNotifierHost, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "HostAtOnce" : "HostLater"; });

} // namespace
