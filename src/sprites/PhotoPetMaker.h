#pragma once
// Turns a photo into a pet sprite: the subject is cut out, cropped, shrunk to
// a few dozen pixels and cleaned up into outlined pixel art.
#include "sprites/PhotoPetError.h"
#include "sprites/PixelImage.h"

#include <QImage>
#include <QString>

#include <optional>

namespace zumbly {

class SubjectCutter;

namespace PhotoPetMaker {

// Longest side, in pixels, of the photo as it is read.
inline constexpr int kPhotoMaxSide = 1024;

// The photo at `path`, upright, at most kPhotoMaxSide pixels on its longer
// side. Throws PhotoPetError unreadable.
QImage loadPhoto(const QString& path);
// The same for a path given as the file system holds it: bytes, which need
// not be valid in the locale's encoding.
QImage loadPhotoAt(const QByteArray& localPath);

// The subject of `image` on a transparent background, cropped to it, by the
// built-in cutter; nothing when there is no clear subject.
std::optional<QImage> cutout(const QImage& image);

// A sprite whose subject's longer side is about `maxSide` pixels (a tall,
// narrow subject gets 35 % more height), plus a one-pixel outline. Throws
// PhotoPetError noSubject or empty. Safe to call from any thread.
PixelImage make(const QImage& image, int maxSide);
PixelImage make(const QImage& image, int maxSide, const SubjectCutter& cutter);

} // namespace PhotoPetMaker
} // namespace zumbly
