#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program runs the headless modes itself and loads the desktop app from
// lib/zumbly/ beside its bin/ folder. A copy without that module still makes
// sprites, and its desktop mode says what is missing instead of crashing.
TEST(DesktopModule, HeadlessModesNeedNoModuleAndTheDesktopSaysWhatIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    const QString exe = dir.path() + "/bin/zumbly";
    ASSERT_TRUE(QFile::copy(zumbly::testing::zumblyExe(), exe));

    const auto run = [&exe](const QStringList& args) {
        QProcess app;
        app.start(exe, args);
        EXPECT_TRUE(app.waitForFinished(60000));
        return std::make_pair(app.exitCode(), app.readAllStandardError());
    };
    const QString photo = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/coffee.png");
    const QString sprite = dir.path() + "/sprite.png";
    ASSERT_TRUE(QFile::exists(photo)) << "run scripts/setup";
    EXPECT_EQ(run({"--photo", photo, sprite}).first, 0);
    EXPECT_TRUE(QFile::exists(sprite));

    const auto [code, error] = run({});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(error.startsWith("zumbly: cannot load the desktop app: ")) << error.constData();
    EXPECT_TRUE(error.contains("lib/zumbly/zumbly-desktop.so")) << error.constData();
}
