/*
 * Turns the kitten's pixel art into PNG files: two enlarged sprites (eyes open and closed), a
 * ten-image icon set and a single 1024 px icon. exportTo creates each folder before writing into
 * it. Every file goes through writePng, which turns a FileWriteError into a std::runtime_error
 * naming the path. Folder failures throw the same exception type, so a caller catching
 * std::exception gets one readable message for any failure.
 */
#include "modes/AssetExporter.h"

#include "sprites/KittenArt.h"
#include "sprites/FileWriteError.h"
#include "sprites/PixelImage.h"

#include <QDir>

#include <stdexcept>

namespace zumbly::AssetExporter {
namespace {

// One icon-set file: the pixel size to render, and the text placed between "icon_" and ".png".
struct IconEntry {
    int size;
    const char* name;
};

// The standard icon-set layout: "@2x" is the double-density image of a size.
constexpr IconEntry kIconSet[] = {
    {16, "16x16"},     {32, "16x16@2x"},   {32, "32x32"},     {64, "32x32@2x"},
    {128, "128x128"},  {256, "128x128@2x"}, {256, "256x256"}, {512, "256x256@2x"},
    {512, "512x512"},  {1024, "512x512@2x"},
};

// The error names the file, so the user knows what could not be written.
void writePng(const QImage& image, const QString& path)
{
    try {
        PixelImage::writePNG(image, path);
    } catch (const FileWriteError&) {
        throw std::runtime_error(QStringLiteral("The file “%1” couldn’t be saved.").arg(path).toStdString());
    }
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("The folder “%1” couldn’t be created.").arg(path).toStdString());
}

} // namespace

void exportTo(const QString& dir)
{
    makeFolder(dir);
    const QDir out(dir);
    const PixelImage open = PixelImage::fromMap(KittenArt::open(), KittenArt::palette());
    const PixelImage sleep = PixelImage::fromMap(KittenArt::closed(), KittenArt::palette());
    // The two sprites are enlarged by a factor of 16 before saving, so each art pixel becomes a
    // 16×16 block.
    writePng(open.scaled(16).makeQImage(), out.filePath(QStringLiteral("kitten.png")));
    writePng(sleep.scaled(16).makeQImage(), out.filePath(QStringLiteral("kitten-sleep.png")));

    const QString iconset = out.filePath(QStringLiteral("AppIcon.iconset"));
    makeFolder(iconset);
    // The icons are drawn from the unscaled sprite; renderIcon receives each target size.
    const QImage kitten = open.makeQImage();
    for (const IconEntry& e : kIconSet)
        writePng(renderIcon(e.size, kitten),
                             iconset + QStringLiteral("/icon_%1.png").arg(QLatin1String(e.name)));
    // The same 1024 px rendering also appears in the set as icon_512x512@2x; this copy sits
    // directly in dir.
    writePng(renderIcon(1024, kitten), out.filePath(QStringLiteral("icon-1024.png")));
}

} // namespace zumbly::AssetExporter
