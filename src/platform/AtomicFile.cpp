#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace zumbly::AtomicFile {

bool write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not notice a failure of its own final flush (a full
    // disk), and would put a cut-off file in place of the good one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zumbly::AtomicFile
