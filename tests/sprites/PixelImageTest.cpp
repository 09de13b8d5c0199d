/*
 * Checks PixelImage, the RGBA pixel grid the sprite code works on. The tests cover building it
 * from character maps and QImages, scaling it, finding its opaque bounds, copying it to a QImage,
 * and round-tripping it through PNG. They also check that every operation accepts images with zero
 * width or height. SpritePrinting.h is included so that failed comparisons print channels and
 * pixel grids.
 */
#include "sprites/FileWriteError.h"
#include "sprites/PixelImage.h"
#include "sprites/SpritePrinting.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

using zumbly::PixelImage;
using zumbly::RGBA;

namespace {
// Both colours are fully opaque, so alpha never changes how they compare.
constexpr RGBA red{255, 0, 0, 255};
constexpr RGBA blue{0, 0, 255, 255};
} // namespace

TEST(PixelImage, FromMapFillsKnownCharactersAndLeavesTheRestClear)
{
    // Rows may differ in length: the width comes from the longest row, so (1,1) past the end of
    // row "a" is clear, as is (1,0), whose "b" has no colour.
    const PixelImage image = PixelImage::fromMap({"ab", "a"}, {{"a", red}});
    ASSERT_EQ(image.width(), 2);
    ASSERT_EQ(image.height(), 2);
    EXPECT_EQ(image.pixel(0, 0), red);
    EXPECT_EQ(image.pixel(0, 1), red);
    EXPECT_EQ(image.pixel(1, 0), RGBA::clear());
    EXPECT_EQ(image.pixel(1, 1), RGBA::clear());

    // No rows gives a 0x0 image rather than an error.
    EXPECT_EQ(PixelImage::fromMap({}, {{"a", red}}), PixelImage(0, 0));

    // A character made of several code units (and one of two code points) is one pixel.
    const PixelImage wide = PixelImage::fromMap({QString::fromUtf8("\xF0\x9F\x90\xB1" "e\xCC\x81" "a")},
                                                {{QString::fromUtf8("e\xCC\x81"), blue}, {"a", red}});
    ASSERT_EQ(wide.width(), 3);
    // The first character has no key in the map, so it stays clear; keys match whole characters.
    EXPECT_EQ(wide.pixel(0, 0), RGBA::clear());
    EXPECT_EQ(wide.pixel(1, 0), blue);
    EXPECT_EQ(wide.pixel(2, 0), red);
}

TEST(PixelImage, ScaledRepeatsEachPixelAsABlock)
{
    const PixelImage image = PixelImage::fromMap({"rb"}, {{"r", red}, {"b", blue}});
    // A 2x1 image at factor 3 becomes 6x3, each pixel a 3x3 block: columns 0-2 red, 3-5 blue.
    const PixelImage big = image.scaled(3);
    ASSERT_EQ(big.width(), 6);
    ASSERT_EQ(big.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(big.pixel(x, y), x < 3 ? red : blue) << x << "," << y;
    // Factor 0 yields an image with no pixels.
    EXPECT_TRUE(image.scaled(0).isEmpty());
}

TEST(PixelImage, OpaqueBoundsCountsAlphaStrictlyAboveTheThreshold)
{
    PixelImage image(5, 4);
    image.setPixel(1, 2, {9, 9, 9, 24});
    image.setPixel(3, 1, {9, 9, 9, 25});
    image.setPixel(2, 3, {9, 9, 9, 200});
    // Only alpha strictly above the threshold counts: at 24 the pixel at (1,2) drops out, leaving
    // x 2..3 and y 1..3.
    EXPECT_EQ(image.opaqueBounds(24), QRect(2, 1, 2, 3));
    EXPECT_EQ(image.opaqueBounds(0), QRect(1, 1, 3, 3));
    // At 200 the alpha-200 pixel is not above the threshold, so no pixel qualifies.
    EXPECT_EQ(image.opaqueBounds(200), std::nullopt);
    EXPECT_EQ(image.opaqueBounds(255), std::nullopt);
    EXPECT_EQ(PixelImage(0, 3).opaqueBounds(0), std::nullopt);
}

TEST(PixelImage, MakeQImageCopiesThePixels)
{
    PixelImage image = PixelImage::fromMap({"rb", "b."}, {{"r", red}, {"b", {0, 0, 255, 128}}});
    const QImage made = image.makeQImage();
    // Changing the source after the call must not reach made, so the QImage holds its own pixels.
    image.setPixel(0, 0, blue);
    ASSERT_EQ(made.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(made.pixelColor(0, 0), QColor(255, 0, 0, 255));
    EXPECT_EQ(made.pixelColor(1, 0), QColor(0, 0, 255, 128));
    // "." has no colour, so that pixel is fully transparent.
    EXPECT_EQ(made.pixelColor(1, 1).alpha(), 0);
}

TEST(PixelImage, FromQImageUndoesPremultipliedAlphaByTruncation)
{
    struct Case {
        QRgb premultiplied;
        RGBA expected;
    };
    // Expected values are channel*255/alpha with the fraction dropped: 64*255/128 = 127.5 gives
    // 127 and 10*255/100 = 25.5 gives 25, while 200*255/100 = 510 ends at 255 and alpha 0 gives
    // all zeros.
    const Case cases[] = {
        {qRgba(64, 32, 0, 128), {127, 63, 0, 128}},
        {qRgba(200, 10, 10, 100), {255, 25, 25, 100}}, // not valid premultiplied data
        {qRgba(90, 80, 70, 0), {0, 0, 0, 0}},
        {qRgba(1, 2, 3, 255), {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
        // Bytes go straight into the scan line in R, G, B, A order, so even invalid premultiplied
        // data can be set.
        uchar* p = image.scanLine(0);
        p[0] = uchar(qRed(c.premultiplied));
        p[1] = uchar(qGreen(c.premultiplied));
        p[2] = uchar(qBlue(c.premultiplied));
        p[3] = uchar(qAlpha(c.premultiplied));
        EXPECT_EQ(PixelImage::fromQImage(image).pixel(0, 0), c.expected) << std::hex << c.premultiplied;
    }
    // A null QImage gives an image with no pixels.
    EXPECT_TRUE(PixelImage::fromQImage(QImage()).isEmpty());
}

TEST(PixelImage, OpaqueAndClearPixelsSurviveAPngRoundTrip)
{
    PixelImage image(7, 5, {12, 200, 34, 255});
    image.setPixel(3, 2, RGBA::clear());
    image.setPixel(0, 4, {255, 255, 255, 255});
    const QString path = zumbly::testing::testRoot() + "/round.png";
    // Written through makeQImage and read back with a plain QImageReader, so both directions of
    // conversion are checked.
    PixelImage::writePNG(image.makeQImage(), path);
    QImage read;
    ASSERT_TRUE(QImageReader(path).read(&read));
    EXPECT_EQ(PixelImage::fromQImage(read), image);

    // A transparent pixel that still carries a colour reads back clear.
    PixelImage tinted(1, 1, {80, 90, 100, 0});
    PixelImage::writePNG(tinted.makeQImage(), path);
    ASSERT_TRUE(QImageReader(path).read(&read));
    EXPECT_EQ(PixelImage::fromQImage(read).pixel(0, 0), RGBA::clear());
}

TEST(PixelImage, WritePngIntoAMissingFolderThrowsAndLeavesNothing)
{
    const QString path = zumbly::testing::testRoot() + "/no/such/folder/x.png";
    // The missing folders are not created, so the write throws and no partial file is left.
    EXPECT_THROW(PixelImage::writePNG(PixelImage(2, 2, red).makeQImage(), path), zumbly::FileWriteError);
    EXPECT_FALSE(QFile::exists(path));
}

// An image with no pixels has no first pixel either: every operation must
// get by without indexing one.
TEST(PixelImage, EveryOperationTakesImagesWithoutPixels)
{
    for (const QSize size : {QSize(0, 0), QSize(0, 3), QSize(3, 0)}) {
        const int w = size.width(), h = size.height();
        const PixelImage empty(w, h);
        const std::string what = std::to_string(w) + "x" + std::to_string(h);

        const PixelImage outlined = empty.outlined();
        // Outlining adds one pixel per side, so 0x3 becomes a clear 2x5.
        EXPECT_EQ(outlined, PixelImage(w + 2, h + 2)) << what;
        EXPECT_EQ(empty.cropped(QRect(0, 0, w, h)), empty) << what;
        EXPECT_EQ(empty.scaled(2), PixelImage(2 * w, 2 * h)) << what;
        // The target size is fixed at 4x2, so the result is a clear 4x2 even from no pixels.
        EXPECT_EQ(empty.areaDownsampled(4, 2), PixelImage(4, 2)) << what;
        EXPECT_EQ(empty.opaqueBounds(0), std::nullopt) << what;
        PixelImage cleaned = empty;
        cleaned.thresholdAlpha(110);
        cleaned.enhance(1.3, 1.12);
        cleaned.quantize(14);
        cleaned.removeSpecks();
        EXPECT_EQ(cleaned, empty) << what;
        // A zero-sized QImage converts to a default image rather than keeping w or h.
        EXPECT_EQ(PixelImage::fromQImage(QImage(w, h, QImage::Format_RGBA8888)), PixelImage()) << what;
    }
    // A crop with no columns out of a real image.
    EXPECT_EQ(PixelImage(4, 4, red).cropped(QRect(4, 1, 0, 2)), PixelImage(0, 2));
}
