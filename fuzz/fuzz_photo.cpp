// A photo file's bytes, as `--photo` and the create page read them. The same
// bytes give the same picture, from a file or from memory, whatever the
// memory they are decoded into held before (HEIF aside, see below); the picture is bounded; the
// sprite made from it is the same twice; its PNG reads back as written.
// Memory stays within the run's limits (fuzz/run: -malloc_limit_mb).
#include "platform/ImageFile.h"
#include "sprites/PhotoPetError.h"
#include "sprites/PhotoPetMaker.h"
#include "sprites/PixelImage.h"
#include "support/Fuzz.h"

#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <variant>

using namespace zumbly;
using namespace zumbly::fuzz;

namespace {

using Sprite = std::variant<PixelImage, PhotoPetError::Kind>;

Sprite makeSprite(const QImage& photo)
{
    try {
        return PhotoPetMaker::make(photo, 34);
    } catch (const PhotoPetError& e) {
        return e.kind();
    }
}

QString describe(const QImage& a, const QImage& b)
{
    return QStringLiteral("%1x%2 format %3 / %4x%5 format %6")
        .arg(a.width()).arg(a.height()).arg(int(a.format()))
        .arg(b.width()).arg(b.height()).arg(int(b.format()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = freshWorkFolder() + QStringLiteral("/photo");
    check(writeFile(path, bytes), "the photo could not be written");

    const int maxSide = PhotoPetMaker::kPhotoMaxSide;
    QImage photo, again, fromMemory;
    {
        const HeapFill fill(0x00);
        photo = ImageFile::readPhoto(path, maxSide);
    }
    {
        const HeapFill fill(0xFF);
        again = ImageFile::readPhoto(path, maxSide);
    }
    {
        const HeapFill fill(0x5A);
        fromMemory = ImageFile::readPhotoData(bytes, maxSide);
    }
    // Except HEIF: on some damaged HEVC streams the system's decoder
    // (libde265) reads memory it never wrote, below anything of ours.
    const bool heif = bytes.mid(4, 4) == "ftyp";
    if (!heif) {
        check(photo == again, "the same photo reads as two different pictures", describe(photo, again));
        check(photo == fromMemory, "a photo reads differently from its file and from memory",
              describe(photo, fromMemory));
    }
    if (photo.isNull())
        return 0;
    check(photo.format() == QImage::Format_RGBA8888 && std::max(photo.width(), photo.height()) <= maxSide
              && photo.colorSpace() == QColorSpace(QColorSpace::SRgb),
          "a photo was read in another form than promised", describe(photo, photo));

    Sprite sprite, spriteAgain;
    {
        const HeapFill fill(0x00);
        sprite = makeSprite(photo);
    }
    {
        const HeapFill fill(0xFF);
        spriteAgain = makeSprite(photo);
    }
    check(sprite == spriteAgain, "the same photo gives two different sprites");
    if (const PixelImage* made = std::get_if<PixelImage>(&sprite)) {
        // As --photo writes it, enlarged.
        const QString out = root() + QStringLiteral("/work/pet.png");
        const QImage big = made->scaled(10).makeQImage();
        PixelImage::writePNG(big, out);
        const QImage read(out);
        check(read.convertToFormat(big.format()) == big, "the sprite's PNG reads back different");
    }
    return 0;
}
