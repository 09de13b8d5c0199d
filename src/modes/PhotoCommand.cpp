#include "modes/PhotoCommand.h"

#include "modes/StandardError.h"
#include "sprites/PhotoPetMaker.h"
#include "sprites/PixelImage.h"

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
    // Decoders report damaged files through Qt's log.
    StandardError::silenceQtLog();
    try {
        const QImage photo = PhotoPetMaker::loadPhoto(imagePath);
        const PixelImage sprite = PhotoPetMaker::make(photo, kClassicSide);
        PixelImage::writePNG(sprite.scaled(kPngScale).makeQImage(), outPath);
        std::printf("sprite %dx%d -> %s\n", sprite.width(), sprite.height(), outPath.toLocal8Bit().constData());
        return 0;
    } catch (const std::exception& e) {
        StandardError::write(std::string("photo failed: ") + e.what() + "\n");
        return 1;
    }
}

} // namespace zumbly::PhotoCommand
