/*
 * Builds the data folder path from Qt's generic data location and checks names and private folders
 * with POSIX calls. ensurePrivateFolder tries to create the folder first and inspects what is at
 * the path only when creation failed because something was already there.
 */
#include "platform/DataFolders.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zumbly::DataFolders {

QString applicationSupport()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zumbly");
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool ensurePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0)
        return ::chmod(native.constData(), 0700) == 0; // whatever the umask
    if (errno != EEXIST)
        return false;
    struct stat st {};
    // lstat rather than stat, so a symlink is seen as a link and refused instead of being followed
    // to a folder it points at.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace zumbly::DataFolders
