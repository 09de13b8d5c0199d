#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace zumbly::AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    // The rename at the end replaces whatever the path names: a device, a
    // pipe or a folder is not ours to replace with a file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (error)
            *error = QStringLiteral("Not a regular file");
        return false;
    }
    QSaveFile file(path);
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // commit() does not notice a failure of its own final flush (a full
    // disk), and would put a cut-off file in place of the good one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        fail();
        file.cancelWriting();
        return false;
    }
    return file.commit() || fail();
}

} // namespace zumbly::AtomicFile
