#include "modes/PhotoCommand.h"

#include "modes/StandardError.h"
#include "platform/ImageFile.h"
#include "sprites/FileWriteError.h"
#include "sprites/PhotoPetMaker.h"
#include "sprites/PixelImage.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

namespace zumbly::PhotoCommand {

namespace {

constexpr int kClassicSide = 34;
constexpr int kPngScale = 10;

// A short run through a few photo-sized buffers (about 10 MB at a time for
// a 12-megapixel photo). Freed memory is kept for the next buffer instead of
// going back to the kernel, and the heap it comes from asks for 2 MB pages:
// the kernel's page faults, one per 4 KB page touched, cost more than the
// work done in those buffers.
void prepareHeap()
{
    constexpr std::size_t kHeap = 48u << 20;
    constexpr std::uintptr_t kHuge = 2u << 20;
    mallopt(M_MMAP_THRESHOLD, int(kHeap * 4));
    mallopt(M_TRIM_THRESHOLD, int(kHeap * 4));
    void* block = std::malloc(kHeap);
    if (!block)
        return;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + kHeap) & ~(kHuge - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(block);
}

// Whether both paths name one file (the same name, another spelling of it,
// or a link): the sprite written there would replace the photo.
bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

} // namespace

int run(const QByteArray& imagePath, const QByteArray& outPath)
{
    prepareHeap();
    std::string failure;
    PixelImage sprite;
    {
        // Decoders report damaged files on standard error, through Qt's log
        // or by themselves; it carries only our own one-line verdict.
        StandardError::silenceQtLog();
        const StandardError::Silenced quiet;
        try {
            if (sameFile(imagePath, outPath))
                throw std::runtime_error("The sprite can\u2019t be saved over the photo it\u2019s made from.");
            const QImage photo = PhotoPetMaker::loadPhotoAt(imagePath);
            sprite = PhotoPetMaker::make(photo, kClassicSide);
            // The command's user typed the path: the system's reason tells a
            // missing folder from a full disk.
            QString why;
            if (!ImageFile::writePngAt(sprite.scaled(kPngScale).makeQImage(), outPath, &why))
                throw FileWriteError(why.toStdString());
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!failure.empty()) {
        StandardError::write("photo failed: " + failure + "\n");
        return 1;
    }
    std::printf("sprite %dx%d -> %s\n", sprite.width(), sprite.height(), outPath.constData());
    return 0;
}

} // namespace zumbly::PhotoCommand
