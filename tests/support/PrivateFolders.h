#pragma once
// A process's own home, XDG folders and TMPDIR below `root`, set before Qt
// reads them: tests and fuzz targets never touch the user's files or settings.
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <sys/stat.h>

namespace zumbly::testing {

inline void usePrivateFolders(const QString& root)
{
    const auto set = [](const char* key, const QString& value) {
        QDir().mkpath(value);
        ::setenv(key, QFile::encodeName(value).constData(), 1);
    };
    set("HOME", root + "/home");
    set("XDG_CONFIG_HOME", root + "/home/.config");
    set("XDG_DATA_HOME", root + "/home/.local/share");
    set("XDG_CACHE_HOME", root + "/home/.cache");
    set("XDG_STATE_HOME", root + "/home/.local/state");
    set("XDG_RUNTIME_DIR", root + "/runtime");
    ::chmod(QFile::encodeName(root + "/runtime").constData(), 0700);
    set("TMPDIR", root + "/tmp");
}

} // namespace zumbly::testing
