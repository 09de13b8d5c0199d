#include "modes/PhotoCommand.h"

#include "sprites/PhotoPetMaker.h"
#include "sprites/PixelImage.h"

#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

namespace zumbly::PhotoCommand {

namespace {

constexpr int kClassicSide = 34;
constexpr int kPngScale = 10;

// One write, straight to the file descriptor.
void writeError(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

} // namespace

int run(const QString& imagePath, const QString& outPath)
{
    // Decoders report damaged files through Qt's log; here standard error
    // carries only our own one-line verdict.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    try {
        const QImage photo = PhotoPetMaker::loadPhoto(imagePath);
        const PixelImage sprite = PhotoPetMaker::make(photo, kClassicSide);
        PixelImage::writePNG(sprite.scaled(kPngScale).makeQImage(), outPath);
        std::printf("sprite %dx%d -> %s\n", sprite.width(), sprite.height(), outPath.toLocal8Bit().constData());
        return 0;
    } catch (const std::exception& e) {
        writeError(std::string("photo failed: ") + e.what() + "\n");
        return 1;
    }
}

} // namespace zumbly::PhotoCommand
