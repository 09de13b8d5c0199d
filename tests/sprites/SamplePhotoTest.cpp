// The built-in cutter on real photos from Debian's sample data (installed by
// scripts/setup). How closely it finds their subjects is measured on a
// labelled set by bench/bench_photo_set; here, what it must refuse.
#include "sprites/PhotoPetMaker.h"

#include <QFile>

#include <gtest/gtest.h>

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
