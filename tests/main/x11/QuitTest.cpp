// The end of a session ends Zumbly the way its own Quit does. At logout the
// session sends SIGTERM or its X server goes away; Ctrl+C sends SIGINT and a
// closed terminal SIGHUP. Each time a staged update installs and the program
// exits as from its menu, saying nothing. A signal the program was started
// with ignored (nohup) stays ignored.
#include "UpdateFixture.h"
#include "WindowsNamed.h"
#include "support/Desktop.h"
#include "support/Fifo.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace quorix::testing;
using zumbly::testing::ChildProcess;
using zumbly::testing::waitFor;
using zumbly::testing::windowsNamed;

// A private X server, for a test that takes it away.
struct PrivateXServer {
    ChildProcess xvfb;
    QString display;

    bool start()
    {
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!xvfb.waitForStarted() || !waitFor([&] { return xvfb.canReadLine(); }))
            return false;
        display = ':' + QString::fromLatin1(xvfb.readLine()).trimmed();
        return true;
    }
};

// The real program in a bundle of its own (the build's program and desktop
// module), installed as 1.0 with a feed, served here, that offers `version`
// (one per test: the app announces each version once, and tests of one
// process share its settings).
struct BundledApp {
    explicit BundledApp(QString version) : version(std::move(version)) {}
    QString version;
    UpdateScenario s;
    QString release;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ChildProcess app;

    bool install()
    {
        const QString built = QFileInfo(zumbly::testing::zumblyExe()).dir().absolutePath();
        const QString module = QStringLiteral("/lib/zumbly/zumbly-desktop.so");
        return QFile::remove(s.installed + "/bin/zumbly")
            && QFile::copy(zumbly::testing::zumblyExe(), s.installed + "/bin/zumbly")
            && QDir().mkpath(s.installed + "/lib/zumbly") && QFile::copy(built + "/.." + module, s.installed + module)
            && sealBundle(s.installed);
    }

    // Starts it on `display` and waits until it has staged the update: it then
    // shows its update window.
    bool startAndStage(const QString& display)
    {
        release = s.release(s.spec(version));
        s.publish(s.zipOf(release), version);
        env.insert("DISPLAY", display);
        app.setProcessEnvironment(env);
        app.start(s.installed + "/bin/zumbly", {});
        return app.waitForStarted()
            && waitFor([&] { return windowsNamed(display, "^Software Update$") == 1; }, 60000);
    }

    bool installedRelease() { return snapshot(s.installed) == snapshot(release); }
};

TEST(Quit, SigtermAtLogoutInstallsTheStagedUpdate)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    BundledApp bundled("1.1");
    ASSERT_TRUE(bundled.install());
    ASSERT_TRUE(bundled.startAndStage(qEnvironmentVariable("DISPLAY"))) << "no update staged";

    ::kill(pid_t(bundled.app.processId()), SIGTERM);
    ASSERT_TRUE(bundled.app.waitForFinished(30000));
    EXPECT_EQ(bundled.app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bundled.app.exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return bundled.installedRelease(); })) << "the update was not installed";
}

// The X server going away, with the sound thread idle or stuck (its backend
// waiting on a file that never comes, as a sound server gone at logout can
// leave it): the install still runs and the program still ends.
struct LostDisplayCase {
    const char* name;
    const char* version;
    bool soundsStuck;
};

void PrintTo(const LostDisplayCase& c, std::ostream* os) { *os << c.name; }

class XServerGoingAway : public ::testing::TestWithParam<LostDisplayCase> {};

// The sound thread, which the settings page starts.
bool soundThreadRuns(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "zumbly-sounds")
            return true;
    }
    return false;
}

TEST_P(XServerGoingAway, InstallsTheStagedUpdate)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    const LostDisplayCase c = GetParam();
    PrivateXServer x;
    ASSERT_TRUE(x.start());
    BundledApp bundled(c.version);
    ASSERT_TRUE(bundled.install());
    if (c.soundsStuck) {
        const QString registry = zumbly::testing::testRoot() + "/gstreamer-registry";
        ASSERT_TRUE(zumbly::testing::makeFifo(registry));
        bundled.env.insert("GST_REGISTRY", registry);
    }
    ASSERT_TRUE(bundled.startAndStage(x.display)) << "no update staged";
    if (c.soundsStuck) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display);
        QProcess keys;
        keys.setProcessEnvironment(env);
        keys.start("xdotool", {"search", "--onlyvisible", "--name", "^Zumbly$", "windowfocus", "--sync", "key", "ctrl+comma"});
        ASSERT_TRUE(keys.waitForFinished());
        ASSERT_TRUE(waitFor([&] { return soundThreadRuns(bundled.app.processId()); })) << "the settings did not open";
    }

    x.xvfb.terminate();
    ASSERT_TRUE(bundled.app.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(bundled.app.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_TRUE(waitUntil([&] { return bundled.installedRelease(); })) << "the update was not installed";
}

INSTANTIATE_TEST_SUITE_P(Quit, XServerGoingAway,
                         ::testing::Values(LostDisplayCase{"SoundsIdle", "1.2", false},
                                           LostDisplayCase{"SoundsStuck", "1.3", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's own Quit, by its key in the window, as a user quits. On an X
// server of its own: xdotool fails on the window that went away before it
// lets go of the keys, and Ctrl+Q held down would repeat into every later
// test's program on the shared one.
TEST(Quit, CtrlQInTheWindowEndsTheProgram)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    PrivateXServer x;
    ASSERT_TRUE(x.start());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display);
    ChildProcess app;
    app.setProcessEnvironment(env);
    app.start(zumbly::testing::zumblyExe(), {});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return windowsNamed(x.display, "^Zumbly$") >= 1; }));

    QProcess keys;
    keys.setProcessEnvironment(env);
    keys.start("xdotool", {"search", "--onlyvisible", "--name", "^Zumbly$", "windowfocus", "--sync", "key", "ctrl+q"});
    ASSERT_TRUE(keys.waitForFinished());
    ASSERT_TRUE(app.waitForFinished(30000)) << "Ctrl+Q did not quit";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class QuitOnSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(QuitOnSignal, EndsTheProgramAsItsQuitDoes)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    ChildProcess app;
    app.start(zumbly::testing::zumblyExe(), {});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return windowsNamed(qEnvironmentVariable("DISPLAY"), "^Zumbly$") >= 1; }));

    ::kill(pid_t(app.processId()), GetParam().signal);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(app.readAllStandardError().toStdString(), "");
}

// Started the way `nohup zumbly &` starts it: the ignored signal changes
// nothing, and the session's SIGTERM still quits.
class IgnoredSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(IgnoredSignal, StaysIgnored)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    const int ignored = GetParam().signal;
    ChildProcess app;
    app.setChildProcessModifier([ignored] { ::signal(ignored, SIG_IGN); });
    app.start(zumbly::testing::zumblyExe(), {});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return windowsNamed(qEnvironmentVariable("DISPLAY"), "^Zumbly$") >= 1; }));

    const auto pid = pid_t(app.processId());
    ASSERT_GT(pid, 0);
    ::kill(pid, ignored);
    ASSERT_FALSE(app.waitForFinished(1500)) << "the ignored signal ended the program";

    ::kill(pid, SIGTERM);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal,
                         ::testing::Values(SignalCase{"Hup", SIGHUP}, SignalCase{"Int", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Signals, QuitOnSignal,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Int", SIGINT},
                                           SignalCase{"Hup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
