#pragma once
// Installs this build, as a user or a packager would, into a test's own
// folders: `cmake --install` with the build's own rules.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

namespace zumbly::testing {

struct Installed {
    bool ok = false;
    QStringList manifest; // the install manifest's paths, sorted
};

// `cmake --install` of the build at `prefix`, staged under `destdir` when
// given. The tests that install share the build's manifest file and run one
// at a time (RESOURCE_LOCK).
inline Installed installBuild(const QString& prefix, const QString& destdir = {})
{
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!destdir.isEmpty())
        env.insert("DESTDIR", destdir);
    install.setProcessEnvironment(env);
    // A component of its own names the manifest, so a developer's
    // install_manifest.txt stays as their own install left it.
    install.start(ZUMBLY_CMAKE_COMMAND,
                  {"--install", ZUMBLY_BINARY_DIR, "--prefix", prefix, "--component", "Unspecified"});
    Installed result;
    if (!install.waitForFinished(120000) || install.exitCode() != 0) {
        ADD_FAILURE() << install.readAllStandardError().constData();
        return result;
    }
    QFile manifest(ZUMBLY_BINARY_DIR "/install_manifest_Unspecified.txt");
    if (manifest.open(QIODevice::ReadOnly))
        result.manifest = QString::fromUtf8(manifest.readAll()).split('\n', Qt::SkipEmptyParts);
    result.manifest.sort();
    result.ok = true;
    return result;
}

// Every file and link under `folder`, relative to it, sorted.
inline QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace zumbly::testing
