#include "sprites/AssetExporter.h"
#include "sprites/KittenArt.h"
#include "sprites/PixelImage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zumbly;

namespace {
QImage kitten()
{
    return PixelImage::fromMap(KittenArt::open(), KittenArt::palette()).makeQImage();
}
} // namespace

TEST(Icon, SizeCornersAndBorderAreTransparent)
{
    const QImage k = kitten();
    for (int size : {1, 16, 32, 64, 128, 256, 512, 1024}) {
        const QImage icon = AssetExporter::renderIcon(size, k);
        ASSERT_EQ(icon.size(), QSize(size, size)) << size;
        // Whole pixels of the border around the tile stay untouched.
        const int border = static_cast<int>(100.0 * size / 1024.0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (x < border || y < border || x >= size - border || y >= size - border) {
                    ASSERT_EQ(icon.pixelColor(x, y).alpha(), 0) << size << ": " << x << "," << y;
                }
            }
        }
        // Corners of the tile itself are rounded off.
        if (size < 64)
            continue;
        const int c = border + 1;
        for (QPoint p : {QPoint(c, c), QPoint(size - 1 - c, c), QPoint(c, size - 1 - c), QPoint(size - 1 - c, size - 1 - c)})
            EXPECT_EQ(icon.pixelColor(p).alpha(), 0) << size << ": " << p.x() << "," << p.y();
    }
}

TEST(Icon, WarmGradientBottomToPaleTop)
{
    const QImage icon = AssetExporter::renderIcon(1024, kitten());
    // Tile spans 100..924; sample its centre column clear of kitten and shadow.
    const QColor bottom = icon.pixelColor(512, 1024 - 110);
    const QColor top = icon.pixelColor(512, 110);
    EXPECT_EQ(bottom.alpha(), 255);
    EXPECT_EQ(top.alpha(), 255);
    EXPECT_EQ(bottom.red(), 255);
    EXPECT_LT(bottom.green(), top.green());
    EXPECT_LT(bottom.blue(), top.blue());
    EXPECT_GT(bottom.green(), bottom.blue()); // warm, not grey
}

TEST(Icon, KittenIsDrawnInSquareBlocks)
{
    // At 1024 the kitten is 543.84 wide at (240.08, 223.6) from the bottom.
    const double kw = 543.84, kh = 516.648, kx = 240.08, ky = 223.6;
    const double bw = kw / 20, bh = kh / 19;
    const QImage icon = AssetExporter::renderIcon(1024, kitten());
    const PixelImage sprite = PixelImage::fromMap(KittenArt::open(), KittenArt::palette());
    // Points just inside a block's edge: smoothing would blend them with the
    // neighbouring block.
    for (double fx : {0.1, 0.5, 0.9}) {
        for (int sx : {5, 6, 9, 13}) {
            for (int sy : {7, 8, 9, 10}) {
                const int x = static_cast<int>(kx + (sx + fx) * bw);
                const int y = static_cast<int>(1024 - (ky + kh) + (sy + 0.5) * bh);
                const RGBA want = sprite.pixel(sx, sy);
                EXPECT_EQ(icon.pixelColor(x, y), QColor(want.r, want.g, want.b, want.a)) << sx << "," << sy << " at " << fx;
            }
        }
    }
}
