#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "sprites/PixelImage.h"

#include <gtest/gtest.h>

using namespace zumbly;

namespace {

// Rows of `a` and `b` (same size) that differ anywhere.
std::vector<int> differingRows(const QImage& a, const QImage& b)
{
    std::vector<int> rows;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColor(x, y) != b.pixelColor(x, y)) {
                rows.push_back(y);
                break;
            }
    return rows;
}

const RGBA kRed{255, 0, 0, 255};
const RGBA kBlue{0, 0, 255, 255};
const RGBA kClear{0, 0, 0, 0};

} // namespace

TEST(PetDefinition, BuiltinKitten)
{
    const auto pet = KittenArt::makePet();
    EXPECT_EQ(pet->id(), "builtin.kitten");
    EXPECT_EQ(pet->name(), "Mochi");
    EXPECT_TRUE(pet->isBuiltin());
    EXPECT_EQ(pet->baseImage().size(), QSize(20, 19));
    EXPECT_EQ(pet->eyes(), (std::vector<QPointF>{{0.3, 0.53}, {0.7, 0.53}}));
    EXPECT_EQ(differingRows(pet->baseImage(), pet->closedImage()), (std::vector<int>{7, 8}));
    EXPECT_NE(KittenArt::makePet(), pet); // a new definition on every call
}

TEST(PetDefinition, UserPetDefaultsToOpenEyes)
{
    const PixelImage sprite(10, 12, kRed);
    const PetDefinition pet("A1B2", "Rex", false, sprite);
    EXPECT_FALSE(pet.isBuiltin());
    EXPECT_EQ(pet.closedImage(), pet.baseImage());
    EXPECT_EQ(pet.eyes(), (std::vector<QPointF>{{0.3, 0.58}, {0.7, 0.58}}));
    EXPECT_EQ(pet.preview().size(), QSize(10, 12));
}

TEST(PetDefinition, KittenWalkingFramesLiftOneHalf)
{
    const auto pet = KittenArt::makePet();
    const PixelImage& base = pet->base();
    // legRows = 3 for 19 rows: rows 16-18 move up into 15-17 and row 18 empties.
    struct Case {
        const char* name;
        const QImage& frame;
        int x0, x1; // the lifted half
    };
    const Case cases[] = {{"stepA", pet->stepA(), 0, 10}, {"stepB", pet->stepB(), 10, 20}};
    for (const Case& c : cases) {
        const PixelImage f = PixelImage::fromQImage(c.frame);
        ASSERT_EQ(f.width(), 20);
        ASSERT_EQ(f.height(), 19);
        for (int y = 0; y < 19; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool lifted = x >= c.x0 && x < c.x1;
                RGBA want = base.pixel(x, y);
                if (lifted && y == 18)
                    want = kClear;
                else if (lifted && y >= 15 && (y > 15 || base.pixel(x, 16).a != 0))
                    want = base.pixel(x, y + 1);
                EXPECT_EQ(f.pixel(x, y), want) << c.name << " " << x << "," << y;
            }
        }
    }
}

TEST(PetDefinition, LegShiftKeepsBodyAboveAGapInTheTopLegRow)
{
    // 2 x 10: legRows = 2, top leg row 8. Column 0 has a gap there, column 1
    // does not; only the right half (column 1) moves for leftHalf false.
    PixelImage img(2, 10, kBlue);
    img.setPixel(0, 8, kClear);
    const PixelImage left = PetDefinition::legShift(img, true);
    EXPECT_EQ(left.pixel(0, 7), kBlue); // body pixel above the gap stays
    EXPECT_EQ(left.pixel(0, 8), kBlue); // row 9 moved up
    EXPECT_EQ(left.pixel(0, 9), kClear);
    EXPECT_EQ(left.pixel(1, 9), kBlue); // other half untouched

    img.setPixel(1, 8, kRed);
    const PixelImage right = PetDefinition::legShift(img, false);
    EXPECT_EQ(right.pixel(1, 7), kRed);
    EXPECT_EQ(right.pixel(1, 9), kClear);
    EXPECT_EQ(right.pixel(0, 9), kBlue);
}

TEST(PetDefinition, LegShiftOfTinySpritesStaysInside)
{
    // Sprites under 3 rows would move rows above the top; they come back as is.
    const QSize sizes[] = {{0, 0}, {5, 0}, {0, 5}, {1, 1}, {4, 1}, {4, 2}, {1, 2}};
    for (const QSize& s : sizes) {
        PixelImage img(s.width(), s.height(), kRed);
        for (bool leftHalf : {true, false}) {
            const PixelImage out = PetDefinition::legShift(img, leftHalf);
            EXPECT_EQ(out.width(), s.width());
            EXPECT_EQ(out.height(), s.height());
            EXPECT_EQ(out.pixels(), img.pixels()) << s.width() << "x" << s.height();
        }
    }
}
