#pragma once
// Replaces a file in one step: the bytes go to a temporary file that is
// renamed over the old one only when every byte reached it.
#include <QByteArray>
#include <QString>

namespace zumbly::AtomicFile {

// False (and the old file untouched) when anything fails, also when the
// path names something other than a regular file (a device, a pipe);
// `error` then receives a description of what failed.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace zumbly::AtomicFile
