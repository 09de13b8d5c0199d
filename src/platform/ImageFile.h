#pragma once
// Reading photos and writing PNG files.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace zumbly::ImageFile {

// Largest pixel count (as stored in the file) we agree to decode. Above it a
// file is refused before any pixel buffer is allocated: a few bytes of PNG
// can claim gigapixels.
inline constexpr long long kMaxPhotoPixels = 120'000'000;

// The photo at `path`, turned upright by its orientation tag, scaled down
// (never up) to at most `maxSide` pixels on its longer side, in sRGB as
// Format_RGBA8888 (straight alpha). A null image when the file is missing,
// not a readable image, damaged, or too large.
QImage readPhoto(const QString& path, int maxSide);
// The same for a path given as the file system holds it: bytes, which need
// not be valid in the locale's encoding.
QImage readPhotoAt(const QByteArray& localPath, int maxSide);
// The same for the bytes of an image file (a pasted or dropped image).
QImage readPhotoData(const QByteArray& bytes, int maxSide);
// An image already decoded, brought to the form readPhoto gives.
QImage fitPhoto(const QImage& image, int maxSide);

// Writes `image` as a PNG file, atomically: on failure a file already at
// `path` stays as it was and nothing new is left behind, and `error` (when
// given) says why the system refused the file.
bool writePng(const QImage& image, const QString& path);
bool writePngAt(const QImage& image, const QByteArray& localPath, QString* error = nullptr);

} // namespace zumbly::ImageFile
