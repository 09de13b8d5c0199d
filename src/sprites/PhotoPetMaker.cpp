/*
 * Loads photos and runs the photo-to-sprite pipeline. A subject cutter isolates the subject, and
 * the cut is cropped to its fairly opaque pixels. It is then sized from its aspect ratio and
 * flattened to opaque pixels. Finally it is recoloured, reduced to a few colours, despeckled and
 * outlined.
 */
#include "sprites/PhotoPetMaker.h"

#include "platform/ImageFile.h"
#include "sprites/GrabCutSubjectCutter.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace zumbly::PhotoPetMaker {

namespace {

int nearest(double v) { return static_cast<int>(std::round(v)); }

const SubjectCutter& builtInCutter()
{
    // Built on first use with the default work side and shared by every call that is given no
    // cutter.
    static const GrabCutSubjectCutter cutter;
    return cutter;
}

} // namespace

// QFile::encodeName turns the path into the file system's local byte encoding.
QImage loadPhoto(const QString& path) { return loadPhotoAt(QFile::encodeName(path)); }

QImage loadPhotoAt(const QByteArray& localPath)
{
    QImage photo = ImageFile::readPhotoAt(localPath, kPhotoMaxSide);
    if (photo.isNull())
        throw PhotoPetError(PhotoPetError::Kind::unreadable);
    return photo;
}

std::optional<QImage> cutout(const QImage& image) { return builtInCutter().cutOut(image); }

PixelImage make(const QImage& image, int maxSide) { return make(image, maxSide, builtInCutter()); }

PixelImage make(const QImage& image, int maxSide, const SubjectCutter& cutter)
{
    const std::optional<QImage> cut = cutter.cutOut(image);
    if (!cut || cut->isNull())
        throw PhotoPetError(PhotoPetError::Kind::noSubject);
    const PixelImage full = PixelImage::fromQImage(*cut);
    // Faint fringe pixels do not widen the crop.
    const std::optional<QRect> bounds = full.opaqueBounds(24);
    if (!bounds)
        throw PhotoPetError(PhotoPetError::Kind::empty);
    const PixelImage subject = full.cropped(*bounds);

    // Worked example for maxSide 34. A 300 x 200 crop (aspect 1.5) gives 34 x 23. A 100 x 200 crop
    // (aspect 0.5, under 0.6) gives height 46 and width 23. The derived side is never below 8.
    const double aspect = double(bounds->width()) / double(bounds->height());
    int w = 0, h = 0;
    if (aspect > 1) {
        w = maxSide;
        h = std::max(8, nearest(maxSide / aspect));
    } else {
        // A tall, narrow subject gets more height so it keeps some width.
        const int side = aspect < 0.6 ? nearest(maxSide * 1.35) : maxSide;
        h = side;
        w = std::max(8, nearest(aspect * side));
    }

    PixelImage sprite = subject.areaDownsampled(w, h);
    sprite.thresholdAlpha(110);
    sprite.enhance(1.3, 1.12);
    sprite.quantize(14);
    sprite.removeSpecks();
    // Cleanup can erase every pixel, which is reported as empty instead of returning a blank
    // sprite.
    if (!sprite.opaqueBounds(0))
        throw PhotoPetError(PhotoPetError::Kind::empty);
    // The outline adds one pixel on each side, so the result is 2 pixels wider and taller than w x
    // h.
    return sprite.outlined();
}

} // namespace zumbly::PhotoPetMaker
