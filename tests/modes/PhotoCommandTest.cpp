// The --photo command as a user runs it: a separate process, judged by its
// exact output, exit code and files.
#include "RunProgram.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using zumbly::testing::fixturePath;
using zumbly::testing::testRoot;
using zumbly::testing::zumblyExe;

namespace {

Finished photo(const QString& in, const QString& out) { return runProgram(zumblyExe(), {"--photo", in, out}); }

// A plain wall and floor with an orange cat-like shape sitting on the floor.
QString catPhoto()
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 1200, 650, QColor(214, 208, 196));
    p.fillRect(0, 650, 1200, 250, QColor(120, 96, 72));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 130, 40));
    p.drawEllipse(QRectF(430, 380, 360, 360)); // body
    p.drawEllipse(QRectF(480, 200, 240, 220)); // head
    QPainterPath ears;
    ears.addPolygon(QPolygonF({QPointF(500, 260), QPointF(520, 150), QPointF(580, 220)}));
    ears.addPolygon(QPolygonF({QPointF(700, 260), QPointF(680, 150), QPointF(620, 220)}));
    p.drawPath(ears);
    p.setBrush(QColor(150, 80, 20));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(460 + i * 80, 450, 24, 200)); // stripes
    p.setBrush(QColor(30, 40, 30));
    p.drawEllipse(QRectF(545, 280, 30, 34));
    p.drawEllipse(QRectF(625, 280, 30, 34));
    p.end();
    const QString path = testRoot() + "/cat.jpg";
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image));
    return path;
}

QString flatPhoto(bool gradient)
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    if (gradient) {
        QLinearGradient g(0, 0, 800, 600);
        g.setColorAt(0, QColor(20, 40, 120));
        g.setColorAt(1, QColor(150, 200, 250));
        p.fillRect(image.rect(), g);
    } else {
        p.fillRect(image.rect(), QColor(128, 128, 128));
    }
    p.end();
    const QString path = testRoot() + (gradient ? "/gradient.jpg" : "/grey.png");
    EXPECT_TRUE(image.save(path));
    return path;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray unreadable = "photo failed: Couldn't read that image.\n";
const QByteArray noSubject = "photo failed: Couldn't find a pet or a person in that photo. Try one with a single clear subject.\n";

} // namespace

TEST(PhotoCommand, WritesATenTimesSpriteAndSaysSo)
{
    QDir::setCurrent(testRoot());
    const Finished run = photo(catPhoto(), "pet.png"); // relative to the working folder
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");

    QImage png;
    ASSERT_TRUE(QImageReader(testRoot() + "/pet.png").read(&png));
    ASSERT_EQ(png.width() % 10, 0);
    ASSERT_EQ(png.height() % 10, 0);
    const int w = png.width() / 10, h = png.height() / 10;
    EXPECT_EQ(run.out, QStringLiteral("sprite %1x%2 -> pet.png\n").arg(w).arg(h).toUtf8());
    EXPECT_EQ(std::max(w, h), 36); // the classic size, outline included
    EXPECT_GE(std::min(w, h), 20); // a cat, not a sliver
    // Every sprite pixel is a uniform 10 x 10 block.
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            ASSERT_EQ(png.pixel(x, y), png.pixel(x / 10 * 10, y / 10 * 10)) << x << "," << y;
    // The body is orange and the corners stay clear.
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    const QColor centre = png.pixelColor(png.width() / 2, png.height() * 3 / 4);
    EXPECT_GT(centre.red(), centre.blue() + 60);
}

// Paths are bytes: names that are not valid UTF-8 (a Latin-1 "café") are
// read, written and printed as they stand.
TEST(PhotoCommand, PathsAreUsedAndPrintedByteForByte)
{
    QDir::setCurrent(testRoot());
    ASSERT_EQ(::rename(QFile::encodeName(catPhoto()).constData(), "caf\xe9.jpg"), 0);
    // The shell hands the program the bytes as they are; QProcess would
    // encode the arguments as UTF-8.
    const Finished run = runProgram(
        "/bin/sh", {"-c", R"sh(exec "$0" --photo "$(printf 'caf\351.jpg')" "$(printf 'caf\351.png')")sh", zumblyExe()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.startsWith("sprite ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(" -> caf\xe9.png\n")) << run.out.toStdString();
    struct stat written {};
    ASSERT_EQ(::stat("caf\xe9.png", &written), 0);
    EXPECT_GT(written.st_size, 0);
    EXPECT_NE(::access("caf\xef\xbf\xbd.png", F_OK), 0) << "written under a changed name";
}

TEST(PhotoCommand, FailuresSayWhyAndWriteNothing)
{
    QDir().mkpath(testRoot() + "/folder.jpg");
    QFile(testRoot() + "/empty.jpg").open(QIODevice::WriteOnly);
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::red);
    one.save(testRoot() + "/one.png");

    // A PNG cut off half way: libpng complains on standard error itself.
    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    // A BMP cut off half way: its missing rows would be whatever memory held.
    for (const char* format : {"png", "bmp"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, format);
        QFile cut(testRoot() + "/cut." + format);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() / 2));
    }

    // The SVG reader needs an application object for text; this mode has none.
    QFile svg(testRoot() + "/text.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"20\"><text y=\"15\">Mochi</text></svg>");
    svg.close();

    struct Case {
        QString input;
        QByteArray err;
    };
    const Case cases[] = {
        {testRoot() + "/missing.jpg", unreadable},
        {testRoot() + "/empty.jpg", unreadable},
        {testRoot() + "/folder.jpg", unreadable},
        {fixturePath("fixtures/not-an-image.png"), unreadable},
        {fixturePath("fixtures/truncated.jpg"), unreadable},
        {testRoot() + "/cut.png", unreadable},
        {testRoot() + "/cut.bmp", unreadable},
        {fixturePath("fixtures/huge-header.png"), unreadable},
        {testRoot() + "/text.svg", unreadable},
        {testRoot() + "/one.png", noSubject},
        {flatPhoto(false), noSubject},
        {flatPhoto(true), noSubject},
    };
    const QString out = testRoot() + "/out.png";
    for (const Case& c : cases) {
        const Finished run = photo(c.input, out);
        EXPECT_EQ(run.exitCode, 1) << c.input.toStdString();
        EXPECT_EQ(run.err, c.err) << c.input.toStdString();
        EXPECT_EQ(run.out, "") << c.input.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.input.toStdString();
    }
}

TEST(PhotoCommand, AFailedRunLeavesTheFileAlreadyThere)
{
    const QString out = testRoot() + "/pet.png";
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an earlier pet");
    file.close();

    // The conversion fails.
    EXPECT_EQ(photo(flatPhoto(false), out).exitCode, 1);
    EXPECT_EQ(contents(out), "an earlier pet");

    // The write fails: a file size limit of zero stops every write.
    const Finished run = runProgram("/bin/bash", {"-c", "ulimit -f 0; trap '' XFSZ; exec \"$0\" --photo \"$1\" \"$2\"",
                                             zumblyExe(), catPhoto(), out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "photo failed: The file couldn\u2019t be saved (File too large).\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(contents(out), "an earlier pet");
    EXPECT_EQ(QDir(testRoot()).entryList({"pet.png*"}, QDir::Files | QDir::Hidden).size(), 1);

    // A folder that does not exist, and paths that name no regular file (the
    // save must not rename a PNG over a device, a pipe or a folder).
    const QString pipe = testRoot() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(testRoot() + "/folder.png"));
    // The message says why, as the system does.
    const struct {
        QString path;
        QByteArray err;
    } refusals[] = {
        {testRoot() + "/no/such/folder/pet.png", "photo failed: The file couldn\u2019t be saved (No such file or directory).\n"},
        {pipe, "photo failed: The file couldn\u2019t be saved (Not a regular file).\n"},
        {testRoot() + "/folder.png", "photo failed: The file couldn\u2019t be saved (Not a regular file).\n"},
    };
    for (const auto& r : refusals) {
        const Finished refused = photo(catPhoto(), r.path);
        EXPECT_EQ(refused.exitCode, 1) << r.path.toStdString();
        EXPECT_EQ(refused.err, r.err) << r.path.toStdString();
    }
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_TRUE(QFileInfo(testRoot() + "/folder.png").isDir());

    // The photo itself as the output, by its own name, another spelling of
    // it or a link: the photo stays as it was.
    const QString photoPath = catPhoto();
    const QByteArray before = contents(photoPath);
    ASSERT_EQ(::symlink(QFile::encodeName(photoPath).constData(), QFile::encodeName(testRoot() + "/link.jpg").constData()),
              0);
    for (const QString& path : {photoPath, testRoot() + "/./cat.jpg", testRoot() + "/link.jpg"}) {
        const Finished refused = photo(photoPath, path);
        EXPECT_EQ(refused.exitCode, 1) << path.toStdString();
        EXPECT_EQ(refused.err, "photo failed: The sprite can’t be saved over the photo it’s made from.\n")
            << path.toStdString();
        EXPECT_EQ(refused.out, "") << path.toStdString();
    }
    EXPECT_EQ(contents(photoPath), before);
}
