/*
 * Tests PhotoPetMaker::make by giving it a FixedCutter whose cut-out is set for each case, so the
 * photo passed in never matters. Each case checks the sprite size the maker derives from the
 * cut-out's shape, the crop and outline it produces, or the PhotoPetError kind it throws.
 * loadPhoto and the user-facing error texts are checked on their own.
 */
#include "sprites/PhotoPetMaker.h"
#include "sprites/SpritePrinting.h"
#include "sprites/SubjectCutter.h"

#include <gtest/gtest.h>

#include <functional>

using zumbly::PhotoPetError;
using zumbly::PixelImage;
using zumbly::RGBA;
namespace PhotoPetMaker = zumbly::PhotoPetMaker;

namespace {

// A cutter whose answer the test chooses.
class FixedCutter final : public zumbly::SubjectCutter {
public:
    explicit FixedCutter(std::optional<QImage> answer) : answer_(std::move(answer)) {}
    std::optional<QImage> cutOut(const QImage&) const override { return answer_; }

private:
    std::optional<QImage> answer_;
};

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

const QImage anyPhoto = filled(64, 64, Qt::gray);

// Returns the kind that make throws. If nothing is thrown, the test is marked failed and
// unreadable is returned, a kind that no table case expects.
PhotoPetError::Kind failure(const std::optional<QImage>& cut)
{
    try {
        PhotoPetMaker::make(anyPhoto, 34, FixedCutter(cut));
    } catch (const PhotoPetError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return PhotoPetError::Kind::unreadable;
}

} // namespace

TEST(PhotoPetMaker, ErrorsCarryTheirUserTexts)
{
    using Kind = PhotoPetError::Kind;
    EXPECT_STREQ(PhotoPetError(Kind::unreadable).what(), "Couldn't read that image.");
    EXPECT_STREQ(PhotoPetError(Kind::empty).what(), "Couldn't find anything to turn into a pet in that photo.");
    EXPECT_STREQ(PhotoPetError(Kind::noSubject).what(),
                 "Couldn't find a pet or a person in that photo. Try one with a single clear subject.");
    EXPECT_EQ(PhotoPetError(Kind::empty), PhotoPetError(Kind::empty));
    EXPECT_FALSE(PhotoPetError(Kind::empty) == PhotoPetError(Kind::noSubject));
}

TEST(PhotoPetMaker, SpriteSizeFollowsTheSubjectsShape)
{
    struct Case {
        int subjectW, subjectH, maxSide;
        int spriteW, spriteH;
    };
    // Sprite sides are the fitted subject, rounded to nearest, plus one outline pixel on each
    // side. For example, 200 x 100 at 34 fits to 34 x 17 and becomes 36 x 19, and 3 x 2 fits to 34
    // x 23. A subject narrower than 0.6 of its height gets a taller box: 46 for 34, and 62 for 46.
    const Case cases[] = {
        {100, 100, 34, 36, 36},
        {200, 100, 34, 36, 19},   // 34 x 17
        {50, 100, 34, 25, 48},    // tall: 46 high, 23 wide
        {60, 100, 34, 22, 36},    // aspect 0.6 is not tall
        {59, 100, 34, 29, 48},    // just below 0.6: 46 high, 27 wide
        {1000, 10, 34, 36, 10},   // never below 8 before the outline
        {10, 1000, 34, 10, 48},
        {300, 200, 24, 26, 18},   // 24 x 16
        {100, 100, 46, 48, 48},
        {50, 100, 46, 33, 64},    // 62 x 31
        {3, 2, 34, 36, 25},       // a tiny subject is enlarged: 34 x 22.67
    };
    for (const Case& c : cases) {
        const PixelImage sprite = PhotoPetMaker::make(anyPhoto, c.maxSide, FixedCutter(filled(c.subjectW, c.subjectH, QColor(200, 120, 40))));
        EXPECT_EQ(sprite.width(), c.spriteW) << c.subjectW << "x" << c.subjectH << " at " << c.maxSide;
        EXPECT_EQ(sprite.height(), c.spriteH) << c.subjectW << "x" << c.subjectH << " at " << c.maxSide;
    }
}

TEST(PhotoPetMaker, CropIgnoresFaintFringe)
{
    // A 100 x 50 subject inside a 300 x 300 haze of alpha 24.
    QImage cut = filled(300, 300, QColor(90, 90, 90, 24));
    for (int y = 100; y < 150; ++y)
        for (int x = 50; x < 150; ++x)
            cut.setPixelColor(x, y, QColor(20, 160, 60));
    const PixelImage sprite = PhotoPetMaker::make(anyPhoto, 34, FixedCutter(cut));
    EXPECT_EQ(sprite.width(), 36);
    EXPECT_EQ(sprite.height(), 19);
    // Body inside, dark outline around, corners clear.
    EXPECT_EQ(sprite.pixel(0, 0), RGBA::clear());
    EXPECT_EQ(sprite.pixel(0, 1).a, 255);
    EXPECT_LT(sprite.pixel(0, 1).g, 60);
    EXPECT_GT(sprite.pixel(10, 10).g, 150);
}

TEST(PhotoPetMaker, FailuresTable)
{
    using Kind = PhotoPetError::Kind;
    struct Case {
        const char* name;
        std::optional<QImage> cut;
        Kind expected;
    };
    // A null QImage counts as no subject, the same as no answer. Alpha 100 is expected to fall to
    // the threshold and leave nothing.
    const Case cases[] = {
        {"no subject found", std::nullopt, Kind::noSubject},
        {"null image", QImage(), Kind::noSubject},
        {"all transparent", filled(40, 40, Qt::transparent), Kind::empty},
        {"only faint pixels", filled(40, 40, QColor(255, 0, 0, 24)), Kind::empty},
        {"too faint to survive the threshold", filled(40, 40, QColor(255, 0, 0, 100)), Kind::empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.cut), c.expected) << c.name;
}

TEST(PhotoPetMaker, LoadPhotoRefusesWhatItCannotRead)
{
    // A path that cannot be read must throw unreadable rather than return an image.
    try {
        PhotoPetMaker::loadPhoto("/no/such/photo.jpg");
        FAIL() << "read a missing file";
    } catch (const PhotoPetError& e) {
        EXPECT_EQ(e.kind(), PhotoPetError::Kind::unreadable);
    }
}
