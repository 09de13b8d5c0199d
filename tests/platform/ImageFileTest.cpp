#include "platform/ImageFile.h"
#include "support/TestEnv.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <functional>

using zumbly::testing::fixturePath;
using zumbly::testing::testRoot;
namespace ImageFile = zumbly::ImageFile;

namespace {

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString saved(const QImage& image, const QString& name, const char* format)
{
    const QString path = testRoot() + "/" + name;
    EXPECT_TRUE(QImageWriter(path, format).write(image));
    return path;
}

} // namespace

TEST(ImageFile, PhotosAreTurnedUprightByTheirOrientationTag)
{
    // Stored 40 x 20, red left and blue right, tagged "rotate 90 degrees clockwise".
    const QImage photo = ImageFile::readPhoto(fixturePath("fixtures/oriented.jpg"), 1024);
    ASSERT_EQ(photo.size(), QSize(20, 40));
    EXPECT_TRUE(near(photo.pixelColor(10, 5), QColor(0xe0, 0x20, 0x20)));
    EXPECT_TRUE(near(photo.pixelColor(10, 35), QColor(0x20, 0x40, 0xe0)));
}

TEST(ImageFile, HeicPhotosAreDecoded)
{
    const QImage photo = ImageFile::readPhoto(fixturePath("fixtures/halves.heic"), 1024);
    ASSERT_EQ(photo.size(), QSize(40, 20));
    EXPECT_EQ(photo.format(), QImage::Format_RGBA8888);
    // The encoder's chroma subsampling shifts colours a little.
    EXPECT_TRUE(near(photo.pixelColor(5, 10), QColor(0xe0, 0x20, 0x20), 40));
    EXPECT_TRUE(near(photo.pixelColor(35, 10), QColor(0x20, 0x40, 0xe0), 40));
}

TEST(ImageFile, PhotosAreScaledDownToTheLimitButNeverUp)
{
    struct Case {
        QSize stored;
        const char* format;
        QSize read;
    };
    const Case cases[] = {
        {{3000, 1000}, "jpeg", {1024, 341}},
        {{900, 2400}, "png", {384, 1024}},
        {{300, 200}, "png", {300, 200}},
        {{1, 1}, "png", {1, 1}},
    };
    for (const Case& c : cases) {
        QImage image(c.stored, QImage::Format_RGB32);
        image.fill(QColor(30, 140, 90));
        const QImage photo = ImageFile::readPhoto(saved(image, QString("scaled.") + c.format, c.format), 1024);
        EXPECT_EQ(photo.size(), c.read) << c.stored.width() << "x" << c.stored.height();
        EXPECT_TRUE(near(photo.pixelColor(0, 0), QColor(30, 140, 90)));
    }
}

TEST(ImageFile, ColoursAreConvertedToSrgb)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(180, 40, 40));
    image.setColorSpace(QColorSpace::DisplayP3);
    const QImage photo = ImageFile::readPhoto(saved(image, "p3.png", "png"), 1024);
    ASSERT_FALSE(photo.isNull());
    EXPECT_EQ(photo.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // This P3 red is more saturated than sRGB can say with the same numbers.
    EXPECT_TRUE(near(photo.pixelColor(4, 4), QColor(196, 10, 30), 3));
}

TEST(ImageFile, BrokenOrHostileFilesReadAsNothing)
{
    QFile empty(testRoot() + "/empty.jpg");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QDir().mkpath(testRoot() + "/folder.png");
    const QString paths[] = {
        testRoot() + "/missing.jpg",
        testRoot() + "/empty.jpg",
        testRoot() + "/folder.png",
        fixturePath("fixtures/not-an-image.png"),
        fixturePath("fixtures/truncated.jpg"),
        fixturePath("fixtures/huge-header.png"), // claims 30000 x 30000
    };
    for (const QString& path : paths)
        EXPECT_TRUE(ImageFile::readPhoto(path, 1024).isNull()) << path.toStdString();
}

TEST(ImageFile, WritePngReplacesWholeOrNotAtAll)
{
    const QString path = testRoot() + "/out.png";
    QImage image(3, 2, QImage::Format_RGBA8888);
    image.fill(QColor(1, 2, 3, 4));
    ASSERT_TRUE(ImageFile::writePng(image, path));
    const QByteArray first = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_TRUE(first.startsWith("\x89PNG"));

    EXPECT_FALSE(ImageFile::writePng(QImage(), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
    EXPECT_EQ(QDir(testRoot()).entryList({"out.png*"}, QDir::Files | QDir::Hidden).size(), 1);
}
