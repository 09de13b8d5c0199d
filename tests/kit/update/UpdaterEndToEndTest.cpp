#include "UpdateFixture.h"

#include "kit/update/BundleSeal.h"
#include "kit/WindowHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;
using Kind = Updater::Phase::Kind;

namespace {

QString launched(const QString& mark)
{
    QFile file(mark);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

// Each instance runs in its own process: quitting ends the event loop once.
class UpdaterEndToEnd : public ::testing::TestWithParam<bool> {};

TEST_P(UpdaterEndToEnd, DownloadsStagesAndSwapsTheBundleAtQuit)
{
    const bool restartNow = GetParam();
    UpdateScenario s;
    const QString release = s.release(s.spec(QStringLiteral("1.1")));
    s.publish(s.zipOf(release));
    s.updater->start();

    s.check(true);
    EXPECT_EQ(s.server.userAgent(QStringLiteral("/feed.json")), QByteArray("Zumbly/1.0"));
    ASSERT_EQ(s.updater->phase().kind, Kind::Ready) << s.updater->phase().message.toStdString();
    EXPECT_EQ(s.updater->phase().feed.version, QStringLiteral("1.1"));
    ASSERT_GE(s.phases.size(), 4);
    EXPECT_EQ(s.phases.front().kind, Kind::Checking);
    EXPECT_EQ(s.phases[1], Updater::Phase::downloading(s.updater->phase().feed, 0));
    int partial = 0;
    for (const auto& phase : s.phases) {
        if (phase.kind == Kind::Downloading && phase.fraction > 0 && phase.fraction < 1)
            ++partial;
    }
    EXPECT_GE(partial, 2) << "progress is reported while the archive arrives";
    const QString staged = s.updater->stagingRoot() + QStringLiteral("/1.1/Zumbly.app");
    EXPECT_TRUE(BundleSeal::verify(staged));
    ASSERT_NE(WindowHost::window(QStringLiteral("update")), nullptr);
    EXPECT_TRUE(WindowHost::window(QStringLiteral("update"))->isVisible());

    // The script waits for this process to end before touching the bundle.
    // It plays the running application and ends only when the test says so.
    QProcess app;
    app.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(app.waitForStarted());
    s.updater->setProcessId(app.processId());
    QTimer::singleShot(0, s.updater.get(), [&] {
        if (restartNow)
            s.updater->installAndRelaunch();
        else
            QCoreApplication::quit();
    });
    QApplication::exec();
    // Nothing changes while the application is still running (a script that
    // did not wait has some time to show itself).
    QThread::msleep(300);
    EXPECT_EQ(Bundle::open(s.installed)->string(Bundle::ShortVersionKey), QStringLiteral("1.0"));
    app.closeWriteChannel();
    ASSERT_TRUE(app.waitForFinished());

    const auto installedAsRelease = [&] { return snapshot(s.installed) == snapshot(release); };
    // The script's last step removes the staged bundle's folder, the bundle
    // first: wait for the folder, or the check below races the removal.
    const QString stagedFolder = s.updater->stagingRoot() + QStringLiteral("/1.1");
    ASSERT_TRUE(waitUntil([&] { return installedAsRelease() && !QFileInfo::exists(stagedFolder); }));
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_FALSE(QFileInfo::exists(s.installed + QStringLiteral(".quorix-old")));
    EXPECT_FALSE(QFileInfo::exists(s.updater->stagingRoot() + QStringLiteral("/1.1")));
    EXPECT_TRUE(BundleSeal::verify(s.installed));
    if (restartNow) {
        EXPECT_TRUE(waitUntil([&] { return launched(s.launchMark) == QStringLiteral("1.1"); }));
    } else {
        QThread::msleep(300);
        EXPECT_EQ(launched(s.launchMark), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Quit, UpdaterEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RestartNow" : "PlainQuit"; });
