#pragma once
// Whether an image file holds all of itself. Decoders differ on a file cut
// short: Qt's BMP reader leaves the missing rows as whatever memory held (a
// different picture on every run), its GIF reader leaves them empty, its PNG
// reader takes a file whose last chunk is cut. Such files are refused.
#include <QByteArray>
#include <QtGlobal>

namespace zumbly::ImageCompleteness {

// False when `data`, the whole file (`size` bytes) in the Qt format named,
// ends before its format says it does: a PNG before the end of its IEND
// chunk, a GIF before the end of its first picture's data, a BMP before the
// end of its rows (or of its run-length data, marked by its end-of-bitmap
// code), a TIFF listing fewer strips or tiles than its size calls for or
// placing one past the end.
// True for the other formats, whose decoders refuse a cut-off file
// themselves (JPEG, which Qt's reader does not, is walked by ImageFile), and
// for headers these checks do not know: the decoder judges those.
bool isComplete(const QByteArray& format, const uchar* data, qint64 size);

} // namespace zumbly::ImageCompleteness
