#include "platform/AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zumbly::AtomicFile {

namespace {

// Links followed before giving up, as the kernel's own limit.
constexpr int kMostLinks = 40;

QString describe(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The file a chain of links at `path` leads to (a relative target is read
// from the link's own folder); `path` itself when it is no link.
QByteArray linkTarget(QByteArray path)
{
    for (int hop = 0; hop < kMostLinks; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || length == ssize_t(sizeof target))
            return path;
        QByteArray next(target, length);
        if (!next.startsWith('/'))
            next.prepend(path.left(path.lastIndexOf('/') + 1));
        path = next;
    }
    return path;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Without this, a rename may be lost at a power cut even though the file's
// own bytes were flushed. Best effort: some file systems refuse it.
void syncFolderAt(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeAt(QFile::encodeName(path), bytes, error);
}

bool writeAt(const QByteArray& localPath, const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QByteArray path = linkTarget(localPath);
    struct stat old {};
    const bool replacing = ::stat(path.constData(), &old) == 0;
    // The rename at the end replaces whatever the path names: a device, a
    // pipe or a folder is not ours to replace with a file.
    if (replacing && !S_ISREG(old.st_mode))
        return fail(QStringLiteral("Not a regular file"));

    // Beside the target, so the rename stays on one file system. Readable by
    // no one else until it has the old file's mode; a new file gets what the
    // umask leaves.
    QByteArray temporary;
    int fd = -1;
    while (fd < 0) {
        temporary = path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            return fail(describe(errno));
    }
    if (replacing)
        ::fchmod(fd, old.st_mode & 07777);
    // A full disk may show only when the data is flushed to it.
    const bool written = writeAll(fd, bytes) && (::fdatasync(fd) == 0 || errno == EINVAL);
    const int writeError = errno;
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), path.constData()) != 0) {
        const int why = written ? errno : writeError;
        ::unlink(temporary.constData());
        return fail(describe(why));
    }
    const qsizetype slash = path.lastIndexOf('/');
    syncFolderAt(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash));
    return true;
}

void syncFolder(const QString& folder) { syncFolderAt(QFile::encodeName(folder)); }

} // namespace zumbly::AtomicFile
