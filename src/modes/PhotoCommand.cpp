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
