// Test entry point: isolates each test process from the real user's files
// before Qt or any code under test reads the environment.
#include "support/PrivateFolders.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString g_root;
pid_t g_busDaemon = 0;

void stopSessionBus()
{
    if (g_busDaemon > 0) {
        ::kill(g_busDaemon, SIGTERM);
        ::waitpid(g_busDaemon, nullptr, 0);
        g_busDaemon = 0;
    }
}
} // namespace

namespace zumbly::testing {
QString testRoot() { return g_root; }
QString fixturePath(const QString& relative)
{
    return QStringLiteral(ZUMBLY_SOURCE_DIR "/tests/") + relative;
}
QString zumblyExe() { return QStringLiteral(ZUMBLY_EXE); }

bool startSessionBus()
{
    if (g_busDaemon > 0)
        return true;
    // No service files: a name nobody owns is never started on demand.
    const std::string config = (g_root + "/session-bus.conf").toStdString();
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    QFile file(QString::fromStdString(config));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(("<busconfig><type>session</type><listen>" + address
                + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .c_str());
    file.close();
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const std::string fd = std::to_string(ready[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ends with this process, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(ready[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 2); // the daemon's notes about its file limit
        ::execlp("dbus-daemon", "dbus-daemon", ("--config-file=" + config).c_str(), "--nofork",
                 ("--print-address=" + fd).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        return false;
    }
    g_busDaemon = pid;
    std::atexit(&stopSessionBus);
    // The address comes once the bus listens.
    char c;
    const bool listening = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!listening)
        stopSessionBus();
    return listening;
}
} // namespace zumbly::testing

int main(int argc, char** argv)
{
    // Make the private root before Qt exists; QTemporaryDir only needs QtCore.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zumbly-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    g_root = root.path();
    zumbly::testing::usePrivateFolders(g_root);
    // Never the user's session bus, nor one started on the X display.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + g_root + "/runtime/bus").toLocal8Bit().constData(), 1);
    if (!std::getenv("DISPLAY") || !std::getenv("ZUMBLY_TEST_X11"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (!zumbly::testing::startSessionBus())
        return 2;

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
