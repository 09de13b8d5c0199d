#include "platform/SingleInstance.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

// A socket at our name that belongs to another user must not turn the
// launch away: this process becomes the instance instead.
TEST(SingleInstance, ForeignSocketAtOurNameIsNotARunningZumbly)
{
    // The system's python: one under root's home is out of the other user's reach.
    const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin", "/bin"});
    if (::getuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty() || python.isEmpty())
        GTEST_SKIP() << "needs root, setpriv and python3 to play another user";
    // The other user must reach the folder: let everyone pass through the
    // test's private root (not list it).
    const QString root = zumbly::testing::testRoot();
    QFile::setPermissions(root, QFile::permissions(root) | QFileDevice::ExeOther);
    const QString dir = root + "/shared";
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    const QString name = dir + "/zumbly.sock";

    QProcess other;
    other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", python, "-c",
                            "import socket,sys,time\n"
                            "s=socket.socket(socket.AF_UNIX)\n"
                            "s.bind(sys.argv[1]); s.listen(5)\n"
                            "print('ready', flush=True)\n"
                            "time.sleep(30)\n",
                            name});
    ASSERT_TRUE(other.waitForReadyRead(10000)) << other.readAllStandardError().toStdString();

    zumbly::SingleInstance instance(name);
    EXPECT_TRUE(instance.claim());
    other.kill();
    other.waitForFinished();
}
