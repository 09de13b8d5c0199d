#include "modes/PhotoCommand.h"

#include "modes/StandardError.h"
#include "sprites/PhotoPetMaker.h"
#include "sprites/PixelImage.h"

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <string>

namespace zumbly::PhotoCommand {

namespace {

constexpr int kClassicSide = 34;
constexpr int kPngScale = 10;

} // namespace

int run(const QString& imagePath, const QString& outPath)
{
    // A short run through a few photo-sized buffers: keep freed memory for
    // the next one instead of handing each back to the kernel, whose page
    // faults cost more than the work on them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    std::string failure;
    PixelImage sprite;
    {
        // Decoders report damaged files on standard error, through Qt's log
        // or by themselves; it carries only our own one-line verdict.
        StandardError::silenceQtLog();
        const StandardError::Silenced quiet;
        try {
            const QImage photo = PhotoPetMaker::loadPhoto(imagePath);
            sprite = PhotoPetMaker::make(photo, kClassicSide);
            PixelImage::writePNG(sprite.scaled(kPngScale).makeQImage(), outPath);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!failure.empty()) {
        StandardError::write("photo failed: " + failure + "\n");
        return 1;
    }
    std::printf("sprite %dx%d -> %s\n", sprite.width(), sprite.height(), outPath.toLocal8Bit().constData());
    return 0;
}

} // namespace zumbly::PhotoCommand
