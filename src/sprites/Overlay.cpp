/*
 * Draws the small effect sprites from character rows with one private palette. Each sprite is
 * turned into a QImage once, on its first call, and then returned by reference.
 */
#include "sprites/Overlay.h"

#include "sprites/PixelImage.h"

namespace zumbly::Overlay {
namespace {

const QHash<QString, RGBA>& pal()
{
    static const QHash<QString, RGBA> p = {
        {QStringLiteral("K"), RGBA{59, 38, 32, 255}},
        {QStringLiteral("R"), RGBA{255, 93, 115, 255}},
        {QStringLiteral("r"), RGBA{255, 179, 192, 255}},
        {QStringLiteral("B"), RGBA{111, 183, 255, 255}},
        {QStringLiteral("b"), RGBA{214, 236, 255, 255}},
        {QStringLiteral("Y"), RGBA{255, 212, 71, 255}},
        {QStringLiteral("Z"), RGBA{124, 131, 255, 255}},
        {QStringLiteral("W"), RGBA{255, 255, 255, 255}},
    };
    return p;
}

QImage make(const QStringList& rows)
{
    // Characters missing from the palette, such as '.', leave their pixel at the PixelImage's
    // initial fill. Each row list must be non-empty, because makeQImage aborts on an empty image.
    return PixelImage::fromMap(rows, pal()).makeQImage();
}

} // namespace

const QImage& heart()
{
    static const QImage img = make({".KK.KK.", "KrRKRRK", "KRRRRRK", ".KRRRK.", "..KRK..", "...K..."});
    return img;
}

const QImage& zee()
{
    static const QImage img = make({"ZZZZ", "..Z.", ".Z..", "ZZZZ"});
    return img;
}

const QImage& tear()
{
    static const QImage img = make({".B.", "BbB", "BBB", ".B."});
    return img;
}

const QImage& sparkle()
{
    static const QImage img = make({"..Y..", "..Y..", "YYWYY", "..Y..", "..Y.."});
    return img;
}

const QImage& sweat()
{
    static const QImage img = make({".b.", "bBb", "BBB"});
    return img;
}

} // namespace zumbly::Overlay
