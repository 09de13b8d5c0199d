#include "platform/ImageFile.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <png.h>

#include <functional>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

QString written(const QString& name, const QByteArray& bytes)
{
    const QString path = testRoot() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The HEIC fixture is a one-tile grid whose header says 40 x 20; its grid
// descriptor (in the idat box) states the picture's size again.
QByteArray heicGridClaiming(quint16 width, quint16 height)
{
    QByteArray heic = readAll(fixturePath("fixtures/halves.heic"));
    const qsizetype idat = heic.indexOf("idat");
    EXPECT_GT(idat, 0);
    const qsizetype size = idat + 4 + 4; // version, flags, rows - 1, columns - 1
    EXPECT_EQ(heic.mid(size, 4), QByteArray("\x00\x28\x00\x14", 4));
    heic[size] = char(width >> 8);
    heic[size + 1] = char(width & 0xff);
    heic[size + 2] = char(height >> 8);
    heic[size + 3] = char(height & 0xff);
    return heic;
}

struct ChildRead {
    bool refused = false; // also when the child could not be run
    long long peakGrowthMB = 0;
};

// Reads `path` as a photo in a child process: whether it was refused, and
// how far the child's peak resident memory rose above what this process
// holds (the child starts with a share of that).
ChildRead readInAChild(const QString& path)
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return {};
    const long long residentKB = statm.readAll().split(' ').value(1).toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(ImageFile::readPhoto(path, 1024).isNull() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return {};
    return {WEXITSTATUS(status) == 0, (usage.ru_maxrss - residentKB) / 1024};
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// A PNG written with libpng, a row at a time, in any of its forms.
struct PngSpec {
    QSize size{48, 32};
    int depth = 8; // bits a sample
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    std::function<void(png_structp, png_infop)> chunks = [](png_structp, png_infop) {};
};

// `pixel` gives 16 bits a channel; fewer bits keep the top ones, grey is
// the red channel.
QByteArray pngData(const PngSpec& spec, const std::function<QRgba64(int x, int y)>& pixel)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_uint_16> wide;
    std::vector<png_byte> narrow;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, appendBytes, nullptr);
        png_set_IHDR(png, info, png_uint_32(spec.size.width()), png_uint_32(spec.size.height()), spec.depth,
                     spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        spec.chunks(png, info);
        png_write_info(png, info);
        if (spec.depth == 16)
            png_set_swap(png); // samples in this machine's byte order
        if (spec.depth < 8)
            png_set_packing(png); // a sample a byte
        const int samples = png_get_channels(png, info);
        const int passes = png_set_interlace_handling(png);
        wide.resize(std::size_t(spec.size.width()) * std::size_t(samples));
        narrow.resize(wide.size());
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < spec.size.height(); ++y) {
                for (int x = 0; x < spec.size.width(); ++x) {
                    const QRgba64 c = pixel(x, y);
                    const quint16 rgba[] = {c.red(), c.green(), c.blue(), c.alpha()};
                    for (int i = 0; i < samples; ++i) {
                        // Grey with alpha: grey, then alpha.
                        const quint16 v = samples == 2 && i == 1 ? rgba[3] : rgba[i];
                        wide[std::size_t(x * samples + i)] = v;
                        narrow[std::size_t(x * samples + i)] = png_byte(v >> (16 - spec.depth));
                    }
                }
                png_write_row(png, spec.depth == 16 ? reinterpret_cast<png_bytep>(wide.data()) : narrow.data());
            }
        }
        png_write_end(png, nullptr);
    } else {
        ADD_FAILURE() << "libpng could not write the test image";
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

// A 16-bit photo of 50 megapixels is decoded in 8 bits: within the photo
// budget's memory (4 bytes a pixel), not at twice that and again as much
// while it is scaled down (850 MB).
TEST(ImageFile, LargeSixteenBitPhotosStayWithinTheBudgetsMemory)
{
    // Blocks of colour, which compress to almost nothing (650 KB).
    const QString path = written("large16.png", pngData({QSize(8192, 6144), 16}, [](int x, int y) {
        return QRgba64::fromRgba64(quint16(x / 512 * 4000), quint16(y / 512 * 5000), 30000, 65535);
    }));
    const ChildRead read = readInAChild(path);
    EXPECT_FALSE(read.refused);
    EXPECT_LT(read.peakGrowthMB, 400);
}

// A small file that claims a huge picture is refused before anything the size
// of that picture is allocated (a grid decoded to its claim took 2.7 GB).
TEST(ImageFile, PhotoBombsAreRefusedBeforeTheyCostMemory)
{
    const std::pair<const char*, QString> bombs[] = {
        {"a HEIC grid larger than its header", written("bomb.heic", heicGridClaiming(14441, 27759))},
        {"a PNG header claiming a huge picture", fixturePath("fixtures/huge-header.png")},
    };
    for (const auto& [what, path] : bombs) {
        const ChildRead read = readInAChild(path);
        EXPECT_TRUE(read.refused) << what;
        EXPECT_LT(read.peakGrowthMB, 200) << what;
    }
}

TEST(ImageFile, RasterPhotoFormatsAreReadAndEverythingElseRefused)
{
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    // One red pixel: Qt has no GIF writer.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xdc\x1e\x1e\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);
    struct Case {
        const char* what;
        QString path;
        std::optional<QSize> read; // nothing: refused
        QColor colour = QColor(220, 30, 30);
        int tolerance = 3;
    };
    const Case cases[] = {
        {"WebP", saved(red, "red.webp", "webp"), QSize(6, 4)},
        {"TIFF", saved(red, "red.tiff", "tiff"), QSize(6, 4)},
        {"BMP", saved(red, "red.bmp", "bmp"), QSize(6, 4)},
        {"GIF", written("red.gif", gif), QSize(1, 1)},
        // Colours libjpeg does not turn into RGB: Qt's reader converts them.
        {"CMYK JPEG", fixturePath("fixtures/cmyk.jpg"), QSize(8, 8)},
        // The SVG reader needs fonts, and so an application object, for text.
        {"SVG with text",
         written("text.jpg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"20\">"
                             "<text x=\"0\" y=\"15\">Mochi</text></svg>"),
         std::nullopt},
        {"XPM", written("red.png", "/* XPM */\nstatic const char* x[] = {\"1 1 1 1\", \"a c #dc1e1e\", \"a\"};\n"),
         std::nullopt},
        // Red on the left; the encoder's chroma subsampling shifts colours a little.
        {"a HEIC grid as large as its header", written("grid.heic", heicGridClaiming(40, 20)), QSize(40, 20),
         QColor(0xe0, 0x20, 0x20), 40},
    };
    for (const Case& c : cases) {
        const QImage photo = ImageFile::readPhoto(c.path, 1024);
        if (!c.read) {
            EXPECT_TRUE(photo.isNull()) << c.what;
            continue;
        }
        ASSERT_EQ(photo.size(), *c.read) << c.what;
        EXPECT_TRUE(near(photo.pixelColor(0, 0), c.colour, c.tolerance)) << c.what;
    }
}

TEST(ImageFile, PhotosAreTurnedUprightByTheirOrientationTag)
{
    // Stored 40 x 20, red left and blue right, tagged "rotate 90 degrees clockwise".
    const QImage photo = ImageFile::readPhoto(fixturePath("fixtures/oriented.jpg"), 1024);
    ASSERT_EQ(photo.size(), QSize(20, 40));
    EXPECT_TRUE(near(photo.pixelColor(10, 5), QColor(0xe0, 0x20, 0x20)));
    EXPECT_TRUE(near(photo.pixelColor(10, 35), QColor(0x20, 0x40, 0xe0)));
}

// `jpeg` with an Exif block holding only an orientation tag (1 to 8), as
// cameras write it.
QByteArray withOrientation(QByteArray jpeg, int orientation)
{
    QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
    exif += char(orientation);
    exif += QByteArray(7, '\0'); // rest of the value, next directory
    const int length = int(exif.size()) + 2;
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif);
    return jpeg;
}

// JPEGs are decoded by libjpeg directly; Qt's reader is the reference for
// what the file says: its orientation, its colours, its profile.
TEST(ImageFile, JpegPhotosReadAsQtsReaderReadsThem)
{
    // Four differently coloured quarters with a gradient: any turn, mirror
    // or channel mix-up shows.
    QImage pattern(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixelColor(x, y, QColor(x < 24 ? 200 : 40, y < 16 ? 180 : 30, 4 * x + 2 * y));
    QImage grey = pattern.convertToFormat(QImage::Format_Grayscale8);
    QImage p3 = pattern;
    p3.setColorSpace(QColorSpace::DisplayP3);
    QImage large(2100, 1500, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));

    struct Case {
        QString what;
        QImage image;
        int orientation = 1;
        bool progressive = false;
        bool xmpFirst = false;
    };
    std::vector<Case> cases = {
        {"greyscale", grey},
        {"progressive", pattern, 1, true},
        {"with an XMP block before the Exif one", pattern, 6, false, true},
        {"with a Display P3 profile", p3},
        {"larger than the limit", large},
        {"larger than the limit, turned", large, 6},
    };
    for (int orientation = 1; orientation <= 8; ++orientation)
        cases.push_back({QString("orientation %1").arg(orientation), pattern, orientation});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        QBuffer encoded;
        encoded.open(QIODevice::WriteOnly);
        QImageWriter writer(&encoded, "jpeg");
        writer.setProgressiveScanWrite(c.progressive);
        ASSERT_TRUE(writer.write(c.image));
        const QByteArray bytes = withOrientation(encoded.data(), c.orientation);
        const QString reference = written("case.jpg", bytes);
        QString path = reference;
        if (c.xmpFirst) {
            // Qt's reader reads only the first such block and so misses the
            // orientation: the reference is the file without it.
            const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41);
            const int length = int(xmp.size()) + 2;
            path = written("xmp.jpg", QByteArray(bytes).insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8)
                                                                     + char(length & 0xFF) + xmp));
        }

        QImageReader reader(reference, "jpeg");
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        if (stored.width() > 1024)
            reader.setScaledSize(QSize(1024, int(std::round(stored.height() * 1024.0 / stored.width()))));
        QImage expected = reader.read();
        ASSERT_FALSE(expected.isNull());
        if (expected.colorSpace().isValid() && expected.colorSpace() != QColorSpace(QColorSpace::SRgb))
            expected.convertToColorSpace(QColorSpace::SRgb);
        expected = expected.convertToFormat(QImage::Format_RGBA8888);
        expected.setColorSpace(QColorSpace::SRgb);

        EXPECT_EQ(ImageFile::readPhoto(path, 1024), expected);
    }
}

// PNGs are decoded by libpng directly, in 8 bits whatever their depth; Qt's
// reader is the reference for what the file says: its pixels, its colours.
TEST(ImageFile, PngPhotosReadAsQtsReaderReadsThem)
{
    // Every channel runs through its range, and alpha too.
    const auto gradient = [](int x, int y) {
        return QRgba64::fromRgba64(quint16(x * 1361), quint16(y * 2039), quint16((x * y * 97) % 65536),
                                   quint16(65535 - (x + y) * 640));
    };
    const auto opaque = [&](int x, int y) {
        QRgba64 c = gradient(x, y);
        c.setAlpha(65535);
        return c;
    };
    const auto qtWritten = [&](QImage::Format format, QColorSpace space = {}) {
        QImage image(48, 32, QImage::Format_RGBA64);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor::fromRgba64(gradient(x, y)));
        image = image.convertToFormat(format);
        image.setColorSpace(space);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(QImageWriter(&buffer, "png").write(image));
        return buffer.data();
    };
    struct Case {
        const char* what;
        QByteArray png;
    };
    const Case cases[] = {
        {"8-bit RGB", qtWritten(QImage::Format_RGB32)},
        {"8-bit RGBA", qtWritten(QImage::Format_ARGB32)},
        {"8-bit grey", qtWritten(QImage::Format_Grayscale8)},
        {"a palette with transparent colours", qtWritten(QImage::Format_Indexed8)},
        {"16-bit RGBA", qtWritten(QImage::Format_RGBA64)},
        {"16-bit grey", qtWritten(QImage::Format_Grayscale16)},
        {"a Display P3 profile", qtWritten(QImage::Format_ARGB32, QColorSpace::DisplayP3)},
        {"a Display P3 profile at 16 bits", qtWritten(QImage::Format_RGBA64, QColorSpace::DisplayP3)},
        {"an sRGB chunk", pngData({QSize(48, 32), 8, PNG_COLOR_TYPE_RGB, false,
                                   [](png_structp png, png_infop info) { png_set_sRGB(png, info, 0); }},
                                  opaque)},
        {"a gamma without chromaticities",
         pngData({QSize(48, 32), 8, PNG_COLOR_TYPE_RGB, false,
                  [](png_structp png, png_infop info) { png_set_gAMA(png, info, 1 / 1.8); }},
                 opaque)},
        {"a linear gamma with chromaticities",
         pngData({QSize(48, 32), 16, PNG_COLOR_TYPE_RGB_ALPHA, false,
                  [](png_structp png, png_infop info) {
                      png_set_gAMA(png, info, 1.0);
                      png_set_cHRM(png, info, 0.3127, 0.329, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06);
                  }},
                 gradient)},
        {"interlaced", pngData({QSize(48, 32), 8, PNG_COLOR_TYPE_RGB_ALPHA, true}, gradient)},
        {"2-bit grey", pngData({QSize(48, 32), 2, PNG_COLOR_TYPE_GRAY}, opaque)},
        {"16-bit grey with alpha", pngData({QSize(48, 32), 16, PNG_COLOR_TYPE_GRAY_ALPHA}, gradient)},
        {"larger than the limit", pngData({QSize(2100, 1500), 8, PNG_COLOR_TYPE_RGB_ALPHA}, gradient)},
        {"larger than the limit at 16 bits", pngData({QSize(1500, 2100), 16, PNG_COLOR_TYPE_RGB_ALPHA}, gradient)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = written("case.png", c.png);
        // What Qt reads, in 8 bits, then shrunk as every photo is: smoothly,
        // the shorter side rounded.
        QImage expected = QImageReader(path, "png").read().convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(expected.isNull());
        const double shrink = 1024.0 / std::max(expected.width(), expected.height());
        if (shrink < 1)
            expected = expected.scaled(int(std::round(expected.width() * shrink)),
                                       int(std::round(expected.height() * shrink)), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
        if (expected.colorSpace().isValid() && expected.colorSpace() != QColorSpace(QColorSpace::SRgb))
            expected.convertToColorSpace(QColorSpace::SRgb);
        expected = expected.convertToFormat(QImage::Format_RGBA8888);
        expected.setColorSpace(QColorSpace::SRgb);
        EXPECT_EQ(ImageFile::readPhoto(path, 1024), expected);
    }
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
        int orientation = 1;
    };
    const Case cases[] = {
        {{3000, 1000}, "jpeg", {1024, 341}},
        // Decoded at half its size and stretched the last 2 %.
        {{2040, 1000}, "jpeg", {1024, 502}},
        // The same, as a phone stores a photo taken upright.
        {{2040, 1000}, "jpeg", {502, 1024}, 6},
        {{900, 2400}, "png", {384, 1024}},
        {{300, 200}, "png", {300, 200}},
        {{1, 1}, "png", {1, 1}},
    };
    for (const Case& c : cases) {
        QImage image(c.stored, QImage::Format_RGB32);
        image.fill(QColor(30, 140, 90));
        QString path = saved(image, QString("scaled.") + c.format, c.format);
        if (c.orientation != 1)
            path = written("turned.jpg", withOrientation(readAll(path), c.orientation));
        const QImage photo = ImageFile::readPhoto(path, 1024);
        EXPECT_EQ(photo.size(), c.read) << c.stored.width() << "x" << c.stored.height() << " orientation " << c.orientation;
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

// Pasted and dropped image data goes through the same reader as files:
// the same pixels, the same refusals.
TEST(ImageFile, DataReadsAsTheFileWould)
{
    QImage wide(1600, 400, QImage::Format_RGB32);
    wide.fill(QColor(200, 100, 50));
    const QString paths[] = {
        fixturePath("fixtures/oriented.jpg"),
        fixturePath("fixtures/halves.heic"),
        saved(wide, "wide.png", "png"),
        fixturePath("fixtures/not-an-image.png"),
        fixturePath("fixtures/truncated.jpg"),
        fixturePath("fixtures/huge-header.png"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(ImageFile::readPhotoData(file.readAll(), 1024), ImageFile::readPhoto(path, 1024));
    }
    EXPECT_TRUE(ImageFile::readPhotoData({}, 1024).isNull());

    // An image decoded elsewhere is brought to the same form.
    QImage decoded(2048, 1024, QImage::Format_RGB32);
    decoded.fill(QColor(10, 20, 30));
    const QImage fitted = ImageFile::fitPhoto(decoded, 1024);
    EXPECT_EQ(fitted.size(), QSize(1024, 512));
    EXPECT_EQ(fitted.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(fitted.pixelColor(5, 5), QColor(10, 20, 30));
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

TEST(ImageFile, WritePngNeverReplacesWhatIsNotAFile)
{
    QImage image(3, 2, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const QString pipe = testRoot() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = testRoot() + "/folder.png";
    ASSERT_TRUE(QDir().mkpath(folder));

    EXPECT_FALSE(ImageFile::writePng(image, pipe));
    EXPECT_FALSE(ImageFile::writePng(image, folder));
    EXPECT_EQ(QFileInfo(pipe).isFile(), false);
    EXPECT_TRUE(QFileInfo(pipe).exists());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A GIF of `image` (at most 256 colours) without compression: every pixel
// is its own 9-bit code, with a clear code before the table would grow. Qt
// has no GIF writer.
QByteArray uncompressedGif(const QImage& image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> table = indexed.colorTable();
    const auto le16 = [](int v) { return QByteArray(1, char(v & 0xff)) + char(v >> 8); };
    QByteArray gif = "GIF89a" + le16(indexed.width()) + le16(indexed.height());
    gif += char(0xF7); // a global table of 256 colours
    gif += QByteArray(2, '\0');
    for (int i = 0; i < 256; ++i) {
        const QRgb c = table.value(i);
        gif += char(qRed(c));
        gif += char(qGreen(c));
        gif += char(qBlue(c));
    }
    gif += ',' + le16(0) + le16(0) + le16(indexed.width()) + le16(indexed.height()) + char(0);
    gif += char(8); // minimum code size
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8)
            codes += char(bits & 0xff);
    };
    int sinceClear = 0;
    put(256);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) {
            if (++sinceClear == 250) {
                put(256);
                sinceClear = 0;
            }
            put(indexed.pixelIndex(x, y));
        }
    put(257);
    if (count > 0)
        codes += char(bits & 0xff);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size()) + block;
    }
    gif += char(0);
    gif += ';';
    return gif;
}

// A BMP of `width` x `height` in 8-bit run-length coding: each row one run
// of its own palette colour, then the end-of-row mark; the end-of-bitmap
// mark last. Qt writes only plain BMPs.
QByteArray runLengthBmp(int width, int height)
{
    const auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xff);
        return out;
    };
    QByteArray pixels;
    for (int y = 0; y < height; ++y)
        pixels += char(width) + QByteArray(1, char(y)) + QByteArray(2, '\0');
    pixels += QByteArray("\0\1", 2);
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += char(i) + QByteArray(1, char(255 - i)) + QByteArray(1, char(90)) + QByteArray(1, '\0');
    const int offset = 14 + 40 + int(palette.size());
    return "BM" + le(quint32(offset + pixels.size()), 4) + le(0, 4) + le(quint32(offset), 4) + le(40, 4)
        + le(quint32(width), 4) + le(quint32(height), 4) + le(1, 2) + le(8, 2) + le(1, 4) + le(quint32(pixels.size()), 4)
        + le(2835, 4) + le(2835, 4) + le(256, 4) + le(0, 4) + palette + pixels;
}

// A cut-off file is refused in every format, never read as a picture whose
// missing part is grey, blank or whatever memory held.
TEST(ImageFile, CutOffFilesAreRefusedInEveryFormat)
{
    QImage blocks(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < blocks.height(); ++y)
        for (int x = 0; x < blocks.width(); ++x)
            blocks.setPixel(x, y, qRgb(x / 30 * 25, y / 20 * 25, (x * 7 + y * 13) % 256));
    const auto encoded = [&](const char* format) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(QImageWriter(&buffer, format).write(blocks)) << format;
        return buffer.data();
    };
    const std::pair<const char*, QByteArray> files[] = {
        {"BMP", encoded("bmp")},
        {"run-length BMP", runLengthBmp(64, 40)},
        {"PNG", encoded("png")},
        {"GIF", uncompressedGif(blocks)},
        {"WebP", encoded("webp")},
        {"TIFF", encoded("tiff")},
        {"JPEG", encoded("jpeg")},
    };
    for (const auto& [what, whole] : files) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(ImageFile::readPhotoData(whole, 1024).isNull());
        // A GIF's last byte is its trailer, which follows the picture: the
        // last cut takes the end of the picture's data instead.
        const qsizetype last = whole.size() - (QByteArray(what) == "GIF" ? 2 : 1);
        for (const qsizetype cut : {qsizetype(100), whole.size() / 3, whole.size() * 9 / 10, last})
            EXPECT_TRUE(ImageFile::readPhotoData(whole.left(cut), 1024).isNull()) << cut << " of " << whole.size();
    }
    // Only the first picture of a GIF is read: without the trailer (or with a
    // later frame cut off) it is whole.
    EXPECT_FALSE(ImageFile::readPhotoData(uncompressedGif(blocks).chopped(1), 1024).isNull());
    // A GIF whose picture lies past its screen leaves the screen unpainted.
    QByteArray outside = uncompressedGif(blocks);
    outside[6] = char(10); // a screen of 10 x 200 under a picture of 300 x 200
    outside[7] = char(0);
    EXPECT_TRUE(ImageFile::readPhotoData(outside, 1024).isNull());
    // Whole as a file, but its header claims 12 x 589,824 pixels in strips of
    // nine rows and lists one strip: decoded, the rest would be made up (and
    // take seconds).
    EXPECT_TRUE(ImageFile::readPhoto(fixturePath("fixtures/missing-strips.tiff"), 1024).isNull());
}
