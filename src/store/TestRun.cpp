/*
 * Reads the two automatic-run environment variables once and derives from them a per-process data
 * folder under the temporary directory. Every query goes through the cached Switch, so later
 * changes to the environment are not seen. storageFolder and removeDataDir both rely on a single
 * safety check of that folder, which makes it private before anything is stored in it or removed
 * from it.
 */
#include "store/TestRun.h"

#include "platform/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

namespace zumbly::TestRun {

namespace {

struct Switch {
    std::optional<QString> snapshot;
    std::optional<QString> selfTest;
    std::optional<QString> data;
};

std::optional<QString> variable(const QProcessEnvironment& env, const QString& name)
{
    // Presence decides, not content: a variable set to an empty string still yields a value and so
    // still marks an automatic run.
    if (!env.contains(name))
        return std::nullopt;
    return env.value(name);
}

const Switch& state()
{
    static const Switch s = [] {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        Switch r;
        r.snapshot = variable(env, QStringLiteral("ZUMBLY_SNAPSHOT_DIR"));
        r.selfTest = variable(env, QStringLiteral("ZUMBLY_SELFTEST"));
        if (r.snapshot || r.selfTest)
            r.data = QDir::tempPath() + QStringLiteral("/zumbly-testrun-") + QString::number(QCoreApplication::applicationPid());
        return r;
    }();
    return s;
}

} // namespace

std::optional<QString> snapshotDir() { return state().snapshot; }
std::optional<QString> selfTestDir() { return state().selfTest; }
bool isAutomatic() { return snapshotDir() || selfTestDir(); }
std::optional<QString> dataDir() { return state().data; }

namespace {
// Made (or checked) once; a folder refused then stays refused.
bool dataDirIsSafe()
{
    // A failed check is cached too, so every later storageFolder call returns an empty path and
    // removeDataDir does nothing.
    static const bool safe = dataDir() && DataFolders::ensurePrivateFolder(*dataDir());
    return safe;
}
} // namespace

QString storageFolder(const QString& name)
{
    const auto data = dataDir();
    if (!data)
        return DataFolders::applicationSupport() + QLatin1Char('/') + name;
    return dataDirIsSafe() ? *data + QLatin1Char('/') + name : QString();
}

void removeDataDir()
{
    if (dataDir() && dataDirIsSafe())
        QDir(*dataDir()).removeRecursively();
}

} // namespace zumbly::TestRun
