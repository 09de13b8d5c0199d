// An installed bundle run on an X desktop, as a user starts it: it lists
// itself in the launcher (and again from where it was moved to), and its
// windows carry the application icon.
#include "kit/LauncherEntry.h"
#include "main/InstallBuild.h"
#include "platform/DesktopEntry.h"
#include "support/Desktop.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zumbly::testing;

const QString kId = QStringLiteral(ZUMBLY_APP_ID);

// The visible window with exactly this title, or an empty id.
QString windowNamed(const QString& title)
{
    const QStringList ids =
        run("xdotool", {"search", "--onlyvisible", "--name", '^' + title + '$'}).split('\n', Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.first();
}

// The sizes of the images in a window's _NET_WM_ICON, as the X server holds it.
QList<int> iconSizes(const QString& window)
{
    QList<int> sizes;
    auto images = QRegularExpression("Icon \\((\\d+) x \\1\\)").globalMatch(run("xprop", {"-id", window, "_NET_WM_ICON"}));
    while (images.hasNext())
        sizes << images.next().captured(1).toInt();
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The program the user's launcher entry runs.
QString launcherProgram()
{
    QFile file(quorix::LauncherEntry::entryPath(kId));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto exec = zumbly::DesktopEntry::value(QString::fromUtf8(file.readAll()), "Exec");
    return exec ? zumbly::DesktopEntry::execProgram(*exec).value_or(QString()) : QString();
}

// The app as a user starts it, but never on the session bus of the desktop
// the tests run from: its tray icon must not reach that desktop's panel.
void launch(ChildProcess& app, const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program, args);
}

bool setInfo(const QString& bundle, const QString& key, const QString& value)
{
    QFile file(bundle + "/Info.json");
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    info.insert(key, value);
    file.resize(0);
    return file.write(QJsonDocument(info).toJson()) > 0;
}

TEST(BundleOnDesktop, ListsItselfInTheLauncherAndItsWindowsCarryTheIcon)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    const QString bundle = testRoot() + "/Applications/Zumbly.app";
    ASSERT_TRUE(installBuild(bundle).ok);
    // A feed nobody answers: "Check for Updates…" opens the update window
    // at once, and it stays open with the failure.
    ASSERT_TRUE(setInfo(bundle, "QuorixUpdateFeedURL", "http://127.0.0.1:9/feed.json"));

    ChildProcess app;
    launch(app, bundle + "/bin/zumbly", {});
    ASSERT_TRUE(waitFor([] { return !windowNamed("Zumbly").isEmpty(); })) << "no main window";
    const QList<int> sizes = {16, 24, 32, 48, 64, 128};
    const QString mainWindow = windowNamed("Zumbly");
    EXPECT_EQ(iconSizes(mainWindow), sizes);

    EXPECT_EQ(launcherProgram(), bundle + "/bin/zumbly");
    const QString icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/icons/hicolor";
    EXPECT_TRUE(QFile::exists(icons + "/48x48/apps/" + kId + ".png"));

    // The menu bar's first menu ("Zumbly"), its second item.
    run("xdotool", {"mousemove", "--sync", "--window", mainWindow, "24", "10", "click", "1"});
    wait(300);
    run("xdotool", {"key", "Down", "Down", "Return"});
    ASSERT_TRUE(waitFor([] { return !windowNamed("Software Update").isEmpty(); })) << "no update window";
    EXPECT_EQ(iconSizes(windowNamed("Software Update")), sizes);

    app.terminate();
    ASSERT_TRUE(app.waitForFinished(20000));

    // Moved elsewhere, the next launch takes the launcher entry with it.
    const QString moved = testRoot() + "/Moved/Zumbly.app";
    ASSERT_TRUE(QDir().mkpath(testRoot() + "/Moved"));
    ASSERT_TRUE(QDir().rename(bundle, moved));
    ChildProcess again;
    launch(again, moved + "/bin/zumbly", {"--autostart"});
    EXPECT_TRUE(waitFor([&] { return launcherProgram() == moved + "/bin/zumbly"; })) << launcherProgram().toStdString();
}

} // namespace
