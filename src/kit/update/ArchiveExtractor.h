#pragma once
// Unpacks a zip archive held in memory into a folder, refusing anything that
// would land outside it.
#include <QByteArray>
#include <QString>

namespace quorix {

class ArchiveExtractor {
public:
    // Extracts regular files, folders and symbolic links into `folder`.
    // Throws std::runtime_error (its text a user-readable description) for an
    // unreadable archive, an absolute path or ".." in an entry, a link that
    // leads outside `folder` as the file system follows it (through the
    // other links staged), a sparse file or one with fewer bytes than it
    // declares, another entry type, or more than `maxBytes` of unpacked data
    // (declared sizes count before anything is written).
    static void extractZip(const QByteArray& zip, const QString& folder, qint64 maxBytes);
};

} // namespace quorix
