// Test entry point: isolates each test process from the real user's files
// before Qt or any code under test reads the environment.
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
QString g_root;
}

namespace zumbly::testing {
QString testRoot() { return g_root; }
QString fixturePath(const QString& relative)
{
    return QStringLiteral(ZUMBLY_SOURCE_DIR "/tests/") + relative;
}
QString zumblyExe() { return QStringLiteral(ZUMBLY_EXE); }
} // namespace zumbly::testing

int main(int argc, char** argv)
{
    // Make the private root before Qt exists; QTemporaryDir only needs QtCore.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zumbly-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    g_root = root.path();
    const auto set = [](const char* key, const QString& value) {
        QDir().mkpath(value);
        ::setenv(key, value.toLocal8Bit().constData(), 1);
    };
    set("HOME", g_root + "/home");
    set("XDG_CONFIG_HOME", g_root + "/home/.config");
    set("XDG_DATA_HOME", g_root + "/home/.local/share");
    set("XDG_CACHE_HOME", g_root + "/home/.cache");
    set("XDG_STATE_HOME", g_root + "/home/.local/state");
    set("XDG_RUNTIME_DIR", g_root + "/runtime");
    QFile::setPermissions(g_root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("TMPDIR", g_root + "/tmp");
    if (!std::getenv("DISPLAY") || !std::getenv("ZUMBLY_TEST_X11"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
