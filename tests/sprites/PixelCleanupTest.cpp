// The sprite clean-up steps, checked against hand-worked numbers.
#include "sprites/PixelImage.h"
#include "sprites/SpritePrinting.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using zumbly::PixelImage;
using zumbly::RGBA;

namespace {

constexpr RGBA red{255, 0, 0, 255};
constexpr RGBA green{0, 255, 0, 255};
constexpr RGBA blue{0, 0, 255, 255};

// '.' is not a key here, and the tests use it for clear cells.
const QHash<QString, RGBA> palette{{"r", red}, {"g", green}, {"b", blue}};

PixelImage single(RGBA c) { return PixelImage(1, 1, c); }

} // namespace

TEST(PixelCleanup, AreaDownsampledWeighsColourByAlpha)
{
    PixelImage source(4, 4);
    source.setPixel(0, 0, red); // top-left block: one red, three clear
    source.setPixel(2, 0, red); // top-right block: red and faint blue
    source.setPixel(3, 0, {0, 0, 255, 85});
    source.setPixel(0, 2, green); // bottom-left block: all green
    source.setPixel(1, 2, green);
    source.setPixel(0, 3, green);
    source.setPixel(1, 3, green);
    const PixelImage d = source.areaDownsampled(2, 2);
    ASSERT_EQ(d.width(), 2);
    ASSERT_EQ(d.height(), 2);
    // Alpha is the block total over four, and 255 / 4 truncates to 63. Colour is the
    // alpha-weighted mean, so the three clear pixels do not darken the red.
    EXPECT_EQ(d.pixel(0, 0), (RGBA{255, 0, 0, 63}));
    EXPECT_EQ(d.pixel(1, 0), (RGBA{191, 0, 63, 85})); // 255*255/340, 255*85/340, 340/4
    EXPECT_EQ(d.pixel(0, 1), green);
    // A block whose alpha adds up to zero is expected to come back as RGBA::clear.
    EXPECT_EQ(d.pixel(1, 1), RGBA::clear());
}

TEST(PixelCleanup, AreaDownsampledBoxesFollowIntegerDivision)
{
    // 3 columns into 2: boxes [0,1) and [1,3). Enlarging repeats pixels.
    const PixelImage source = PixelImage::fromMap({"rgb"}, palette);
    const PixelImage shrunk = source.areaDownsampled(2, 1);
    EXPECT_EQ(shrunk.pixel(0, 0), red);
    // The second box holds g and b with equal weight, so each channel is 255 / 2, truncated to
    // 127.
    EXPECT_EQ(shrunk.pixel(1, 0), (RGBA{0, 127, 127, 255}));
    // Enlarging 3 x 1 to 6 x 2 repeats each pixel into a 2 x 2 block, which is what scaled(2)
    // gives.
    EXPECT_EQ(source.areaDownsampled(6, 2), source.scaled(2));
}

TEST(PixelCleanup, ThresholdAlphaMakesEveryPixelClearOrOpaque)
{
    struct Case {
        RGBA in, out;
    };
    // The cut is inclusive. Alpha equal to the threshold survives and becomes 255, while one below
    // becomes RGBA::clear and its colour is dropped.
    const Case cases[] = {
        {{10, 20, 30, 109}, RGBA::clear()},
        {{10, 20, 30, 110}, {10, 20, 30, 255}},
        {{10, 20, 30, 0}, RGBA::clear()},
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        PixelImage image = single(c.in);
        image.thresholdAlpha(110);
        EXPECT_EQ(image.pixel(0, 0), c.out) << int(c.in.a);
    }
}

TEST(PixelCleanup, EnhanceWorkedExamples)
{
    struct Case {
        RGBA in;
        double saturation, contrast;
        RGBA out;
    };
    // Any nonzero alpha, even 9, comes back as 255. Alpha 0 marks a pixel as not counting and
    // leaves all four channels as they were. For grey 80, contrast about 128 gives (80 - 128) x
    // 1.12 + 128 = 74.24, stored as 74.
    const Case cases[] = {
        {{200, 100, 50, 128}, 1.3, 1.12, {234, 88, 15, 255}},
        {{255, 0, 0, 255}, 2, 2, {255, 0, 0, 255}},        // clamped both ways
        {{37, 150, 222, 9}, 1, 1, {37, 150, 222, 255}},    // identity, made opaque
        {{80, 80, 80, 255}, 1.3, 1.12, {74, 74, 74, 255}}, // grey: only contrast acts
        {{10, 20, 30, 0}, 1.3, 1.12, {10, 20, 30, 0}},     // not counting: untouched
    };
    for (const Case& c : cases) {
        PixelImage image = single(c.in);
        image.enhance(c.saturation, c.contrast);
        const RGBA got = image.pixel(0, 0);
        EXPECT_EQ(got, c.out) << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

TEST(PixelCleanup, QuantizeSeedsFromBrightnessSlicesAndBreaksTiesLow)
{
    // Greys 0, 10, 20, 30 into two colours: seeds 10 and 30; 20 is equally
    // far from both and goes to the first.
    PixelImage image(5, 1);
    const int greys[] = {30, 0, 20, 10};
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, {uchar(greys[x]), uchar(greys[x]), uchar(greys[x]), 255});
    // This clear pixel must stay out of seeding and keep its colour channels unchanged.
    image.setPixel(4, 0, {1, 2, 3, 0});
    image.quantize(2);
    // 30 keeps its own seed. 0 and 10 are nearest to 10, and 20 is tied and goes to the lower
    // seed.
    const int expected[] = {30, 10, 10, 10};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.pixel(x, 0), (RGBA{uchar(expected[x]), uchar(expected[x]), uchar(expected[x]), 255})) << x;
    EXPECT_EQ(image.pixel(4, 0), (RGBA{1, 2, 3, 0}));
}

TEST(PixelCleanup, QuantizeLimitsColoursAndIsDeterministic)
{
    PixelImage eight(8, 3);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 3; ++y)
            eight.setPixel(x, y, {uchar(x * 31), uchar(255 - x * 20), uchar((x * 97) % 256), uchar(y == 2 ? 0 : 200)});
    PixelImage once = eight;
    once.quantize(4);
    PixelImage twice = eight;
    twice.quantize(4);
    EXPECT_EQ(once, twice);
    // Only pixels with nonzero alpha are counted as distinct colours, and there must be between
    // two and four of them.
    std::set<std::tuple<int, int, int, int>> counting;
    for (const RGBA& p : once.pixels())
        if (p.a != 0)
            counting.insert({p.r, p.g, p.b, p.a});
    EXPECT_LE(counting.size(), 4u);
    EXPECT_GE(counting.size(), 2u);

    // Fewer colours than asked for: each keeps its own.
    PixelImage two = PixelImage::fromMap({"rbrb", "bbrr"}, palette);
    const PixelImage before = two;
    two.quantize(14);
    EXPECT_EQ(two, before);

    // An image with no counting pixels is left unchanged, colour channels included.
    PixelImage clear(3, 3, {5, 6, 7, 0});
    const PixelImage clearBefore = clear;
    clear.quantize(4);
    EXPECT_EQ(clear, clearBefore);
}

TEST(PixelCleanup, RemoveSpecksDecidesOnTheImageBeforeThePass)
{
    struct Case {
        const char* name;
        QStringList in, out;
    };
    // Decisions are made on the original image. A pixel with fewer than two opaque edge neighbours
    // is cleared, so in "rrr" the middle keeps both tips as neighbours although the tips
    // themselves go. A clear cell closed in on all four sides takes its left neighbour's colour,
    // but a gap on the image edge has a side outside the image and stays open.
    const Case cases[] = {
        {"lone pixel", {"...", ".r.", "..."}, {"...", "...", "..."}},
        {"line loses its tips", {"rrrr"}, {".rr."}},
        {"hole takes its left colour", {"rrr", "g.b", "rrr"}, {"rrr", "ggb", "rrr"}},
        {"block stays", {"rr", "rr"}, {"rr", "rr"}},
        {"edge gap is no hole", {"rr.rr", "rrrrr"}, {"rr.rr", "rrrrr"}},
        {"a cleared tip still counts for its neighbour", {"rrr"}, {".r."}},
    };
    for (const Case& c : cases) {
        PixelImage image = PixelImage::fromMap(c.in, palette);
        image.removeSpecks();
        EXPECT_EQ(image, PixelImage::fromMap(c.out, palette)) << c.name;
    }
}

TEST(PixelCleanup, OutlineIsFourConnectedInADarkShadeOfTheMean)
{
    const RGBA whiteInk{74, 57, 57, 255};
    // One pixel grows by one on each side, and only the four edge-adjacent cells get ink.
    const PixelImage dot = single({255, 255, 255, 255}).outlined();
    EXPECT_EQ(dot, PixelImage::fromMap({".o.", "owo", ".o."}, {{"o", whiteInk}, {"w", {255, 255, 255, 255}}}));

    struct Case {
        QStringList sprite;
        RGBA ink;
    };
    const Case cases[] = {
        {{"w"}, {74, 57, 57, 255}},
        {{"k"}, {18, 12, 12, 255}},
        {{"wk"}, {46, 34, 34, 255}},  // mean 127.5: 46.05, 34.95, 34.95
        {{"..", ".."}, {42, 30, 28, 255}}, // nothing counts (no ink is used)
    };
    const QHash<QString, RGBA> bw{{"w", {255, 255, 255, 255}}, {"k", {0, 0, 0, 255}}};
    for (const Case& c : cases) {
        const PixelImage out = PixelImage::fromMap(c.sprite, bw).outlined();
        const PixelImage source = PixelImage::fromMap(c.sprite, bw);
        ASSERT_EQ(out.width(), source.width() + 2);
        ASSERT_EQ(out.height(), source.height() + 2);
        // (0,1) is the outline cell left of the top-left sprite pixel. With nothing opaque there
        // is no ink to check, so the whole outlined image must stay clear.
        if (source.opaqueBounds(0))
            EXPECT_EQ(out.pixel(0, 1), c.ink);
        else
            EXPECT_EQ(out.opaqueBounds(0), std::nullopt);
    }

    // Corners that touch the sprite only diagonally stay clear.
    const PixelImage ell = PixelImage::fromMap({"r.", "rr"}, palette).outlined();
    // Ink is read from the result and reused, so this case checks only the shape: cells that touch
    // red only diagonally stay clear.
    const RGBA ink = ell.pixel(1, 0);
    EXPECT_EQ(ell, PixelImage::fromMap({".o..", "oro.", "orro", ".oo."}, {{"o", ink}, {"r", red}}));
}
