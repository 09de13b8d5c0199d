/*
 * Checks the built-in kitten maps and the effect overlays against fixed pixels.
 * PixelImage::fromMap turns each 20 by 19 character map into an image through KittenArt::palette.
 * The tests then compare single pixels, whole rows of the open and closed frames, and the output
 * of KittenArt::recolored. The constants below are the expected colours, written as numbers so
 * that a palette change makes these tests fail.
 */
#include "sprites/KittenArt.h"
#include "sprites/Overlay.h"
#include "sprites/PixelImage.h"

#include <gtest/gtest.h>

using namespace zumbly;

namespace {
constexpr RGBA kClear{0, 0, 0, 0};
constexpr RGBA kOutline{59, 38, 32, 255};
constexpr RGBA kFur{244, 161, 75, 255};
constexpr RGBA kEye{42, 26, 22, 255};
constexpr RGBA kHighlight{255, 255, 255, 255};
constexpr RGBA kNose{232, 102, 127, 255};
constexpr RGBA kChest{255, 243, 224, 255};
} // namespace

TEST(KittenArt, MapsAre20By19)
{
    for (const QStringList& rows : {KittenArt::open(), KittenArt::closed()}) {
        // Both maps must have this 19-row by 20-column shape, because the closed-eye test below
        // walks the same coordinates in each.
        ASSERT_EQ(rows.size(), 19);
        for (const QString& row : rows)
            EXPECT_EQ(row.size(), 20) << row.toStdString();
    }
    const PixelImage img = PixelImage::fromMap(KittenArt::open(), KittenArt::palette());
    EXPECT_EQ(img.width(), 20);
    EXPECT_EQ(img.height(), 19);
}

TEST(KittenArt, PixelsOfTheOpenKitten)
{
    const PixelImage img = PixelImage::fromMap(KittenArt::open(), KittenArt::palette());
    struct Case {
        int x, y;
        RGBA colour;
    };
    const Case cases[] = {
        {0, 0, kClear},     {2, 0, kOutline}, {3, 1, kFur},       {5, 7, kEye},
        {6, 7, kHighlight}, {9, 9, kNose},    {10, 9, kNose},     {7, 10, kChest},
        {4, 18, kOutline},  {8, 18, kClear},  {19, 18, kClear},   {18, 5, kOutline},
    };
    for (const Case& c : cases)
        EXPECT_EQ(img.pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST(KittenArt, ClosedDiffersInTheEyeRowsOnly)
{
    const PixelImage open = PixelImage::fromMap(KittenArt::open(), KittenArt::palette());
    const PixelImage closed = PixelImage::fromMap(KittenArt::closed(), KittenArt::palette());
    for (int y = 0; y < 19; ++y) {
        bool differs = false;
        for (int x = 0; x < 20; ++x)
            differs |= !(open.pixel(x, y) == closed.pixel(x, y));
        // Only rows 7 and 8 may differ, and each of them must differ in at least one cell.
        EXPECT_EQ(differs, y == 7 || y == 8) << "row " << y;
    }
    EXPECT_EQ(closed.pixel(5, 8), kOutline);
    EXPECT_EQ(closed.pixel(5, 7), kFur);
}

TEST(KittenArt, RecoloredChangesOnlyTheOverriddenCharacter)
{
    const PixelImage open = PixelImage::fromMap(KittenArt::open(), KittenArt::palette());
    // The override 0x00FF00 on character O is expected to come back as opaque RGBA {0, 255, 0,
    // 255}. The test expects the Q override to leave every pixel as it was.
    const PixelImage green = KittenArt::recolored({{"O", 0x00FF00}});
    const PixelImage unused = KittenArt::recolored({{"Q", 0x123456}});
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Fur cells are found from the character map, not from the colour, so only cells
            // written as O are expected to change.
            const bool fur = KittenArt::open()[y][x] == QLatin1Char('O');
            const RGBA want = fur ? RGBA{0, 255, 0, 255} : open.pixel(x, y);
            EXPECT_EQ(green.pixel(x, y), want) << x << "," << y;
            EXPECT_EQ(unused.pixel(x, y), open.pixel(x, y));
        }
    }
}

TEST(Overlay, EffectSpriteSizesAndColours)
{
    struct Case {
        const char* name;
        const QImage& img;
        QSize size;
        QPoint at;
        QColor colour;
        QPoint clearAt;
    };
    // Each case gives the overlay's size, one opaque pixel with its exact colour, and one pixel
    // that must be fully transparent.
    const Case cases[] = {
        {"heart", Overlay::heart(), {7, 6}, {1, 1}, QColor(255, 179, 192), {0, 5}},
        {"zee", Overlay::zee(), {4, 4}, {0, 0}, QColor(124, 131, 255), {0, 1}},
        {"tear", Overlay::tear(), {3, 4}, {1, 1}, QColor(214, 236, 255), {0, 3}},
        {"sparkle", Overlay::sparkle(), {5, 5}, {2, 2}, QColor(255, 255, 255), {0, 0}},
        {"sweat", Overlay::sweat(), {3, 3}, {0, 2}, QColor(111, 183, 255), {2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.img.size(), c.size) << c.name;
        EXPECT_EQ(c.img.pixelColor(c.at), c.colour) << c.name;
        EXPECT_EQ(c.img.pixelColor(c.clearAt).alpha(), 0) << c.name;
    }
}
