#pragma once
// Replaces a file in one step: the bytes go to a temporary file beside it
// that is renamed over the old one only when every byte reached the disk.
#include <QByteArray>
#include <QString>

namespace zumbly::AtomicFile {

// False (and the old file untouched) when anything fails, also when the
// path names something other than a regular file (a device, a pipe);
// `error` then receives a description of what failed. A link is followed:
// the file it leads to is replaced and the link stays. The new file keeps
// the mode of the one it replaces.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The same for a path given as the file system holds it: bytes, which need
// not be valid in the locale's encoding (a name that has no QString).
bool writeAt(const QByteArray& localPath, const QByteArray& bytes, QString* error = nullptr);

// Flushes a folder's entries to disk, so that a rename into it (or out of it)
// survives a power loss; write() does this for the file's folder itself.
void syncFolder(const QString& folder);

} // namespace zumbly::AtomicFile
