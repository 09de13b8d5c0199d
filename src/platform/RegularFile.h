#pragma once
// Reading a file that must be a plain file. A FIFO would block the open (and
// the launch with it); a device can be endless. Both are refused.
#include <QByteArray>
#include <QString>

#include <optional>

namespace zumbly::RegularFile {

// The contents of `path` when it is a regular file (a link to one counts) of
// at most `maxBytes`; nothing for anything else, a missing or unreadable file
// included. Never blocks on a pipe or device.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

} // namespace zumbly::RegularFile
