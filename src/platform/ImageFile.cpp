#include "platform/ImageFile.h"

#include "platform/AtomicFile.h"
#include "platform/ImageCompleteness.h"
#include "platform/JpegReader.h"
#include "platform/PngReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <dlfcn.h>
#include <fcntl.h>
#include <libheif/heif.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace zumbly::ImageFile {

namespace {

// Photos are raster images, known by their first bytes; other formats Qt
// may have plugins for are refused: the SVG reader, for one, needs fonts and
// so an application object, which the command-line photo mode does not have.
// Naming the format also spares loading every image plugin (and the
// libraries behind them) to ask each whether it knows the file.
QByteArray photoFormat(const QByteArray& head)
{
    const auto starts = [&head](const char* magic, int length, int at = 0) {
        return head.size() >= at + length && std::memcmp(head.constData() + at, magic, std::size_t(length)) == 0;
    };
    if (starts("\xFF\xD8\xFF", 3))
        return "jpeg";
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return "png";
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return "gif";
    if (starts("BM", 2))
        return "bmp";
    if (starts("RIFF", 4) && starts("WEBP", 4, 8))
        return "webp";
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return "tiff";
    return {};
}

// The longest side libheif may decode: a square of the pixel budget. The
// file's header is checked against the budget, but a grid image can claim a
// larger picture than its header, and only libheif sees that.
const int kMaxHeifSide = static_cast<int>(std::sqrt(double(kMaxPhotoPixels)));

// A decode this close under the limit (in percent) is stretched to it.
constexpr int kMostStretch = 97;

bool tooLarge(long long width, long long height)
{
    return width <= 0 || height <= 0 || width > kMaxPhotoPixels || height > kMaxPhotoPixels
        || width * height > kMaxPhotoPixels;
}

// Size that fits `size` into maxSide x maxSide, never enlarging.
QSize boundedSize(QSize size, int maxSide)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxSide)
        return size;
    const double f = double(maxSide) / longer;
    return {std::max(1, int(std::round(size.width() * f))), std::max(1, int(std::round(size.height() * f)))};
}

QImage finish(QImage image, int maxSide)
{
    if (image.isNull())
        return {};
    if (std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(boundedSize(image.size(), maxSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColorSpace cs = image.colorSpace();
    if (cs.isValid() && cs != QColorSpace(QColorSpace::SRgb)) {
        // Colour conversion needs a format it can write to.
        if (image.pixelFormat().colorModel() != QPixelFormat::RGB)
            image = image.convertToFormat(QImage::Format_RGBA8888);
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// Qt decodes a cut-off JPEG as a picture whose lower part is grey. Walk the
// markers to the end-of-image marker instead; trailing data after it is fine.
bool isCompleteJpeg(const uchar* data, qint64 size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return true; // not a JPEG: the decoder judges it
    qint64 i = 2;
    while (i + 1 < size) {
        if (data[i] != 0xFF)
            return false;
        const uchar marker = data[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            i += 2;
            continue;
        }
        if (i + 3 >= size)
            return false;
        const qint64 length = (qint64(data[i + 2]) << 8) | data[i + 3];
        if (length < 2)
            return false;
        i += 2 + length;
        if (marker == 0xDA) {
            // Entropy-coded data runs to the next marker other than a
            // stuffed zero or a restart marker.
            while (i + 1 < size && !(data[i] == 0xFF && data[i + 1] != 0x00 && (data[i + 1] < 0xD0 || data[i + 1] > 0xD7)))
                ++i;
        }
    }
    return false;
}

// The libheif functions used, opened with the library on the first file that
// may be HEIF rather than linked: loading libheif runs its codecs' start-up
// code, which cost a one-shot --photo run of a JPEG as much as the rest of
// its start-up.
#define ZUMBLY_HEIF_FUNCTIONS(F) \
    F(heif_check_filetype) \
    F(heif_context_alloc) \
    F(heif_context_free) \
    F(heif_context_set_maximum_image_size_limit) \
    F(heif_context_read_from_file) \
    F(heif_context_read_from_memory_without_copy) \
    F(heif_context_get_primary_image_handle) \
    F(heif_image_handle_get_width) \
    F(heif_image_handle_get_height) \
    F(heif_image_handle_get_color_profile_type) \
    F(heif_image_handle_get_raw_color_profile_size) \
    F(heif_image_handle_get_raw_color_profile) \
    F(heif_image_handle_release) \
    F(heif_decode_image) \
    F(heif_image_get_plane_readonly) \
    F(heif_image_get_width) \
    F(heif_image_get_height) \
    F(heif_image_release)

// The shared object of the library version whose header this is built with.
static_assert(LIBHEIF_NUMERIC_VERSION >> 24 == 1);
constexpr const char* kHeifLibrary = "libheif.so.1";

struct Heif {
#define ZUMBLY_HEIF_MEMBER(name) decltype(&::name) name = nullptr;
    ZUMBLY_HEIF_FUNCTIONS(ZUMBLY_HEIF_MEMBER)
#undef ZUMBLY_HEIF_MEMBER
};

// Null when the library or one of its functions is missing: HEIF photos are
// then unreadable, like any other file no decoder takes.
const Heif* heifLibrary()
{
    static const std::optional<Heif> heif = []() -> std::optional<Heif> {
        void* library = dlopen(kHeifLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        Heif h;
        bool complete = true;
#define ZUMBLY_HEIF_LOAD(name) \
    h.name = reinterpret_cast<decltype(h.name)>(dlsym(library, #name)); \
    complete = complete && h.name;
        ZUMBLY_HEIF_FUNCTIONS(ZUMBLY_HEIF_LOAD)
#undef ZUMBLY_HEIF_LOAD
        return complete ? std::optional<Heif>(h) : std::nullopt;
    }();
    return heif ? &*heif : nullptr;
}

// libheif is asked only about files that open with an ISO media file-type
// box, as every HEIF file does.
const Heif* heifFor(QIODevice& device)
{
    const QByteArray head = device.peek(64);
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return nullptr;
    const Heif* heif = heifLibrary();
    if (!heif
        || heif->heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()))
            != heif_filetype_yes_supported)
        return nullptr;
    return heif;
}

// `read` fills the context from a file or from memory.
QImage readHeif(const Heif& lib, const std::function<heif_error(heif_context*)>& read, int maxSide)
{
    std::unique_ptr<heif_context, decltype(lib.heif_context_free)> ctx(lib.heif_context_alloc(), lib.heif_context_free);
    if (!ctx)
        return {};
    lib.heif_context_set_maximum_image_size_limit(ctx.get(), kMaxHeifSide + 1); // refuses sides >= the limit
    if (read(ctx.get()).code != heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (lib.heif_context_get_primary_image_handle(ctx.get(), &rawHandle).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, decltype(lib.heif_image_handle_release)> handle(rawHandle,
                                                                                     lib.heif_image_handle_release);
    if (tooLarge(lib.heif_image_handle_get_width(handle.get()), lib.heif_image_handle_get_height(handle.get())))
        return {};

    // libheif applies the file's rotation and mirroring while decoding.
    heif_image* rawImage = nullptr;
    if (lib.heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(lib.heif_image_release)> decoded(rawImage, lib.heif_image_release);
    int stride = 0;
    const uint8_t* data = lib.heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int w = lib.heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int h = lib.heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (!data || w <= 0 || h <= 0 || tooLarge(w, h))
        return {};
    QImage image(w, h, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), data + std::size_t(y) * std::size_t(stride), std::size_t(w) * 4);

    const heif_color_profile_type profile = lib.heif_image_handle_get_color_profile_type(handle.get());
    if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
        QByteArray icc(qsizetype(lib.heif_image_handle_get_raw_color_profile_size(handle.get())), Qt::Uninitialized);
        if (!icc.isEmpty() && lib.heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code == heif_error_Ok)
            image.setColorSpace(QColorSpace::fromIccProfile(icc));
    }
    return finish(image, maxSide);
}

// A JPEG decodes at whole eighths of its size almost for free: libjpeg drops
// each block's finer detail before transforming it. When an eighth lands
// just under the limit, decode there and stretch the last few percent: a
// 4000 x 3000 photo then decodes at 1000 x 750 rather than at 1500 x 1125
// and shrinks, two and a quarter times the pixels. That eighth, or 0 when
// none lands close enough.
int jpegEighthUnder(QSize stored, int maxSide)
{
    const int longer = std::max(stored.width(), stored.height());
    for (int m = 1; m < 8; ++m) {
        const int side = longer * m / 8;
        if (side > maxSide)
            break;
        if (side * 100 >= maxSide * kMostStretch)
            return m;
    }
    return 0;
}

// A JPEG through libjpeg, or nothing when its colours are CMYK, which Qt's
// reader converts.
std::optional<QImage> readJpeg(const uchar* data, qint64 size, int maxSide)
{
    JpegReader jpeg(data, size);
    if (!jpeg.valid())
        return QImage();
    if (!jpeg.rgb())
        return std::nullopt;
    const QSize stored = jpeg.size();
    if (tooLarge(stored.width(), stored.height()))
        return QImage();
    const int longer = std::max(stored.width(), stored.height());
    const int stretched = longer > maxSide ? jpegEighthUnder(stored, maxSide) : 0;
    const QSize bounded = boundedSize(stored, maxSide);
    // Otherwise the smallest eighth at least as large as the limit, shrunk.
    const int eighths = longer <= maxSide ? 8
        : stretched         ? stretched
                            : std::clamp(int(std::ceil(8.0 * maxSide / longer)), 1, 8);
    QImage image = jpeg.read(eighths);
    if (image.isNull())
        return QImage();
    if (!stretched && image.size() != bounded)
        image = image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = upright(image, jpeg.orientation());
    if (stretched) {
        // The size a full decode would have been shrunk to, upright
        // (orientations 5 to 8 turn the picture a quarter).
        const QSize target = jpeg.orientation() >= 5 ? bounded.transposed() : bounded;
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.setColorSpace(jpeg.colorSpace());
    return image;
}

// A PNG through libpng: 8 bits a channel whatever its depth.
QImage readPng(const uchar* data, qint64 size, int maxSide)
{
    PngReader png(data, size);
    const QSize stored = png.size();
    if (!png.valid() || tooLarge(stored.width(), stored.height()))
        return {};
    // Smooth scaling works on premultiplied pixels: made so as they are
    // decoded rather than in a copy of the photo.
    return png.read(std::max(stored.width(), stored.height()) > maxSide);
}

// Any format but HEIF, from `device`, whose whole content is `data`.
QImage readRaster(QIODevice& device, const uchar* data, qint64 size, int maxSide)
{
    if (!isCompleteJpeg(data, size))
        return {};

    // The content decides, never the file's name.
    const QByteArray format = photoFormat(device.peek(12));
    if (format.isEmpty() || (data && !ImageCompleteness::isComplete(format, data, size)))
        return {};
    if (format == "jpeg" && data) {
        if (const std::optional<QImage> image = readJpeg(data, size, maxSide))
            return finish(*image, maxSide);
    }
    if (format == "png" && data)
        return finish(readPng(data, size, maxSide), maxSide);
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    // Large enough for any photo we accept, small enough that a damaged
    // header cannot make Qt allocate gigabytes.
    reader.setAllocationLimit(int(kMaxPhotoPixels * 4 / (1024 * 1024)) + 1);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        if (tooLarge(stored.width(), stored.height()))
            return {};
        if (std::max(stored.width(), stored.height()) > maxSide)
            reader.setScaledSize(boundedSize(stored, maxSide));
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return finish(image, maxSide);
}

void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushPng(png_structp) {}

// libpng directly: Qt's writer asks every image plugin whether it writes
// PNG, loading each and the libraries behind it, which costs a one-shot
// --photo run more than the encoding. Rows are filtered against the row
// above only: sprites are written enlarged, so most rows repeat the one
// above and trying every filter on each row would cost more than the
// compression.
bool encodePng(const QImage& rgba, QByteArray& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y)
        png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QImage readPhoto(const QString& path, int maxSide) { return readPhotoAt(QFile::encodeName(path), maxSide); }

QImage readPhotoAt(const QByteArray& localPath, int maxSide)
{
    // Opened without blocking, so a pipe cannot hang the read; only a
    // regular file is read.
    const int fd = ::open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    if (const Heif* heif = heifFor(file)) {
        file.close();
        return readHeif(*heif, [&](heif_context* ctx) { return heif->heif_context_read_from_file(ctx, localPath.constData(), nullptr); },
                        maxSide);
    }
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) {
        // Nothing to map (an empty file) or no mapping possible: the decoder judges it.
        return readRaster(file, nullptr, 0, maxSide);
    }
    QImage image = readRaster(file, mapped, file.size(), maxSide);
    file.unmap(const_cast<uchar*>(mapped));
    return image;
}

QImage readPhotoData(const QByteArray& bytes, int maxSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (const Heif* heif = heifFor(buffer)) {
        return readHeif(*heif, [&](heif_context* ctx) {
            return heif->heif_context_read_from_memory_without_copy(ctx, bytes.constData(), std::size_t(bytes.size()), nullptr);
        }, maxSide);
    }
    return readRaster(buffer, reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), maxSide);
}

QImage fitPhoto(const QImage& image, int maxSide) { return finish(image, maxSide); }

bool writePng(const QImage& image, const QString& path) { return writePngAt(image, QFile::encodeName(path)); }

bool writePngAt(const QImage& image, const QByteArray& localPath, QString* error)
{
    if (image.isNull())
        return false;
    // Encoded in memory first, so a failed write is seen.
    QByteArray bytes;
    if (!encodePng(image.convertToFormat(QImage::Format_RGBA8888), bytes))
        return false;
    return AtomicFile::writeAt(localPath, bytes, error);
}

} // namespace zumbly::ImageFile
