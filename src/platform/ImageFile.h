#pragma once
// Reading photos and writing PNG files.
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

// Writes `image` as a PNG file, atomically: on failure a file already at
// `path` stays as it was and nothing new is left behind.
bool writePng(const QImage& image, const QString& path);

} // namespace zumbly::ImageFile
