// The built-in cutter on real photos from Debian's sample data (installed by
// scripts/setup): it must find the subject, not everything and not a sliver.
#include "platform/ImageFile.h"
#include "sprites/GrabCutSubjectCutter.h"
#include "sprites/PhotoPetMaker.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Share {
    double width, height, filled;
};

// The cut-out's box as a share of the photo, and the share of that box the
// subject fills.
Share measure(const QImage& photo, const QImage& cut)
{
    int opaque = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            opaque += cut.pixelColor(x, y).alpha() > 127;
    return {double(cut.width()) / photo.width(), double(cut.height()) / photo.height(),
            double(opaque) / (cut.width() * cut.height())};
}

} // namespace

TEST(SamplePhoto, CutterFindsTheSubject)
{
    struct Case {
        const char* path;
        Share min, max;
    };
    const Case cases[] = {
        // A cup and saucer on a wooden table.
        {"/usr/lib/python3/dist-packages/skimage/data/coffee.png", {0.45, 0.6, 0.5}, {0.9, 1.0, 0.9}},
        // A person in front of a wall and a flag, cut off by the bottom edge
        // (at least the head: her uniform is as dark as the flag's canton;
        // where found, it runs off both sides).
        {"/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg", {0.4, 0.5, 0.4}, {1.0, 1.0, 0.9}},
        // A person in an orange suit before a wall, a flag and a model rocket;
        // her helmet at the right edge is a subject too.
        {"/usr/lib/python3/dist-packages/skimage/data/astronaut.png", {0.4, 0.8, 0.4}, {1.0, 1.0, 0.9}},
        // A cat's face filling the frame, running off three sides, before a
        // blurred room of much the same colours: the face, not the room.
        {"/usr/lib/python3/dist-packages/skimage/data/chelsea.png", {0.4, 0.6, 0.4}, {0.8, 1.0, 0.9}},
        // A slim rocket on its pad against a night sky that fills the frame.
        {"/usr/lib/python3/dist-packages/skimage/data/rocket.jpg", {0.1, 0.5, 0.15}, {0.4, 1.0, 0.6}},
        // A motorcycle in a workshop: the bike without the floor below it.
        {"/usr/lib/python3/dist-packages/skimage/data/motorcycle_left.png", {0.6, 0.5, 0.3}, {0.95, 0.8, 0.8}},
    };
    const zumbly::GrabCutSubjectCutter cutter;
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::exists(c.path)) << c.path << " is missing: run scripts/setup";
        const QImage photo = zumbly::PhotoPetMaker::loadPhoto(c.path);
        const std::optional<QImage> cut = cutter.cutOut(photo);
        ASSERT_TRUE(cut) << c.path;
        const Share s = measure(photo, *cut);
        EXPECT_GE(s.width, c.min.width) << c.path;
        EXPECT_LE(s.width, c.max.width) << c.path;
        EXPECT_GE(s.height, c.min.height) << c.path;
        EXPECT_LE(s.height, c.max.height) << c.path;
        EXPECT_GE(s.filled, c.min.filled) << c.path;
        EXPECT_LE(s.filled, c.max.filled) << c.path;
    }
}

TEST(SamplePhoto, TexturedSurfacesHaveNoSubject)
{
    // Close-ups of a surface with nothing on it: any piece of the texture
    // looks like the rest, so none of it is a subject.
    const char* paths[] = {
        "/usr/lib/python3/dist-packages/skimage/data/brick.png",
        "/usr/lib/python3/dist-packages/skimage/data/gravel.png",
    };
    for (const char* path : paths) {
        ASSERT_TRUE(QFile::exists(path)) << path << " is missing: run scripts/setup";
        const QImage photo = zumbly::PhotoPetMaker::loadPhoto(path);
        try {
            zumbly::PhotoPetMaker::make(photo, 34);
            ADD_FAILURE() << path << " gave a sprite";
        } catch (const zumbly::PhotoPetError& e) {
            EXPECT_EQ(e.kind(), zumbly::PhotoPetError::Kind::noSubject) << path;
        }
    }
}
