/*
 * Holds the built-in kitten as character maps and a shared palette, which PixelImage::fromMap
 * turns into pixels. The closed-eyed map is a copy of the open one with its eye rows replaced.
 * recolored swaps palette entries before drawing the open map, and makePet puts both drawings into
 * a pet definition.
 */
#include "sprites/KittenArt.h"

#include "sprites/PetDefinition.h"

namespace zumbly::KittenArt {

const QHash<QString, RGBA>& palette()
{
    // Built once, on the first call, and returned by reference; recolored copies it before
    // changing anything.
    static const QHash<QString, RGBA> p = {
        {QStringLiteral("K"), RGBA{59, 38, 32, 255}},    // outline, mouth
        {QStringLiteral("O"), RGBA{244, 161, 75, 255}},  // fur
        {QStringLiteral("D"), RGBA{215, 119, 47, 255}},  // stripes
        {QStringLiteral("W"), RGBA{255, 243, 224, 255}}, // muzzle, chest, paws
        {QStringLiteral("P"), RGBA{255, 157, 176, 255}}, // inner ears, cheeks
        {QStringLiteral("N"), RGBA{232, 102, 127, 255}}, // nose
        {QStringLiteral("E"), RGBA{42, 26, 22, 255}},    // eyes
        {QStringLiteral("H"), RGBA{255, 255, 255, 255}}, // eye highlights
    };
    return p;
}

const QStringList& open()
{
    static const QStringList rows = {
        QStringLiteral("..KK............KK.."),
        QStringLiteral("..KOK..........KOK.."),
        QStringLiteral("..KPOK........KOPK.."),
        QStringLiteral("..KPOOKKKKKKKKOOPK.."),
        QStringLiteral("..KOOOOODOODOOOOOK.."),
        QStringLiteral(".KOOOOOOODDOOOOOOOK."),
        QStringLiteral(".KOOOOOOOOOOOOOOOOK."),
        QStringLiteral(".KOOOEHOOOOOOEHOOOK."),
        QStringLiteral(".KOOOEEOOOOOOEEOOOK."),
        QStringLiteral(".KOPPOOOWNNWOOOPPOK."),
        QStringLiteral(".KOOOOOWKWWKWOOOOOK."),
        QStringLiteral("..KOOOOOWWWWOOOOOK.."),
        QStringLiteral("...KKOOOOOOOOOOKK..."),
        QStringLiteral("....KOOOWWWWOOOK...."),
        QStringLiteral("...KOOOWWWWWWOOOK..."),
        QStringLiteral("...KODOWWWWWWODOK..."),
        QStringLiteral("...KOOOWWWWWWOOOK..."),
        QStringLiteral("....KWWKKKKKKWWK...."),
        QStringLiteral("....KKKK....KKKK...."),
    };
    return rows;
}

QStringList closed()
{
    QStringList rows = open();
    // Rows 7 and 8 are the two rows that hold the E eye and H highlight characters; every other
    // row stays as in open.
    rows[7] = QStringLiteral(".KOOOOOOOOOOOOOOOOK.");
    rows[8] = QStringLiteral(".KOOOKKOOOOOOKKOOOK.");
    return rows;
}

PixelImage recolored(const QHash<QString, quint32>& overrides)
{
    QHash<QString, RGBA> p = palette();
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const quint32 v = it.value();
        // Each override is read as 0xRRGGBB and always made opaque, so 0xFF8800 gives red 255,
        // green 136 and blue 0 at alpha 255. The top byte is ignored.
        p[it.key()] = RGBA{quint8((v >> 16) & 255), quint8((v >> 8) & 255), quint8(v & 255), 255};
    }
    return PixelImage::fromMap(open(), p);
}

std::shared_ptr<PetDefinition> makePet()
{
    // Passes true for isBuiltin and gives eye centres at 0.53, below the definition's 0.58
    // default.
    return std::make_shared<PetDefinition>(
        QStringLiteral("builtin.kitten"), QStringLiteral("Mochi"), true,
        PixelImage::fromMap(open(), palette()), PixelImage::fromMap(closed(), palette()),
        std::vector<QPointF>{{0.3, 0.53}, {0.7, 0.53}});
}

} // namespace zumbly::KittenArt
