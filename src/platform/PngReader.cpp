/*
 * Decodes a PNG held in memory with libpng in two steps: the constructor reads the header and the
 * chunks before the pixels, recording size, alpha and colour space, and read() sets transforms to
 * 8-bit RGB(A) and decodes into a QImage. libpng pulls bytes through readBytes from an Input
 * cursor. Any libpng error goes through giveUp and jumps back to the setjmp of whichever step is
 * running, which then returns failure. Decoder owns the libpng structures and frees them in its
 * destructor.
 */
#include "platform/PngReader.h"

#include <QByteArray>
#include <QPointF>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace zumbly {

namespace {

struct Input {
    const uchar* data = nullptr;
    qint64 size = 0;
    qint64 at = 0;
};

// libpng's read callback. A request past the end raises png_error, which jumps away instead of
// returning, so memcpy never copies beyond the data: with size 100, at 96 and length 8, only 4
// bytes remain and decoding fails.
void readBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    if (qint64(length) > input->size - input->at)
        png_error(png, "cut off");
    std::memcpy(out, input->data + input->at, length);
    input->at += qint64(length);
}

// libpng reports an error by calling this, which must not return: back to
// the step that called libpng, which then reports failure.
[[noreturn]] void giveUp(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings are dropped; only errors stop decoding.
void stayQuiet(png_structp, png_const_charp) {}

// Checked in order of precedence, each source used only when present and valid.
QColorSpace namedColorSpace(png_structp png, png_infop info)
{
    if (png_get_valid(png, info, PNG_INFO_sRGB))
        return QColorSpace::SRgb;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile) {
        const QColorSpace icc
            = QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length)));
        if (icc.isValid())
            return icc;
    }
    double gamma = 0;
    if (!png_get_gAMA(png, info, &gamma) || gamma <= 0)
        return {};
    // The file states the encoding's gamma; the colour space its inverse.
    const float transfer = float(1 / gamma);
    double wx = 0, wy = 0, rx = 0, ry = 0, gx = 0, gy = 0, bx = 0, by = 0;
    if (png_get_cHRM(png, info, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by)) {
        const QColorSpace primaries(QPointF(wx, wy), QPointF(rx, ry), QPointF(gx, gy), QPointF(bx, by),
                                    QColorSpace::TransferFunction::Gamma, transfer);
        if (primaries.isValid())
            return primaries;
    }
    // No chromaticities, or invalid ones: sRGB primaries with the file's gamma, so a gAMA of
    // 0.45455 gives a transfer of about 2.2.
    return QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, transfer);
}

} // namespace

struct PngReader::Decoder {
    Input input;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool valid = false;
    QSize size;
    bool alpha = false;
    QColorSpace colorSpace;
    // Kept here rather than on the stack of the step that calls libpng: its
    // error jumps back past that step's own objects.
    QImage image;
    std::vector<png_bytep> rows;

    // Passes info only when it was created, so a failed png_create_info_struct is not destroyed.
    ~Decoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

PngReader::PngReader(const uchar* data, qint64 size) : d_(std::make_unique<Decoder>())
{
    Decoder& d = *d_;
    d.input = {data, size, 0};
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, giveUp, stayQuiet);
    if (!d.png)
        return;
    d.info = png_create_info_struct(d.png);
    if (!d.info)
        return;
    // An error inside png_read_info lands here with valid still false, so the reader reports an
    // unreadable header.
    if (setjmp(png_jmpbuf(d.png)))
        return;
    png_set_read_fn(d.png, &d.input, readBytes);
    png_read_info(d.png, d.info);
    d.size = QSize(int(png_get_image_width(d.png, d.info)), int(png_get_image_height(d.png, d.info)));
    // A tRNS chunk counts as alpha: read() expands a palette or grey image with a transparent
    // colour to RGBA.
    d.alpha = (png_get_color_type(d.png, d.info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(d.png, d.info, PNG_INFO_tRNS);
    d.colorSpace = namedColorSpace(d.png, d.info);
    d.valid = true;
}

PngReader::~PngReader() = default;

bool PngReader::valid() const { return d_->valid; }

QSize PngReader::size() const { return d_->size; }

bool PngReader::hasAlpha() const { return d_->alpha; }

QColorSpace PngReader::colorSpace() const { return d_->colorSpace; }

QImage PngReader::read(bool premultiplied)
{
    Decoder& d = *d_;
    if (!d.valid)
        return {};
    // Cleared before decoding, so a second call, or one after a failure, returns a null image.
    d.valid = false;
    // On an error mid-decode the partly written image is dropped before reporting failure.
    if (setjmp(png_jmpbuf(d.png))) {
        d.image = QImage();
        return {};
    }
    png_set_expand(d.png); // palette, low depths and a transparent colour to RGB(A) or grey
    // 16-bit channels are scaled down to 8, so every depth yields four bytes a pixel.
    png_set_scale_16(d.png);
    if (!(png_get_color_type(d.png, d.info) & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(d.png);
    // Without alpha, a 0xFF fourth byte pads each pixel to RGBX8888's layout.
    if (!d.alpha)
        png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image combine interlaced passes over whole rows.
    png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    d.image = QImage(d.size, d.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    // Null when the image cannot be allocated, such as for huge dimensions.
    if (d.image.isNull())
        return {};
    // Row pointers into the QImage's scanlines, so libpng writes straight into the image with no
    // extra buffer.
    d.rows.resize(std::size_t(d.size.height()));
    for (int y = 0; y < d.size.height(); ++y)
        d.rows[std::size_t(y)] = d.image.scanLine(y);
    png_read_image(d.png, d.rows.data());
    png_read_end(d.png, nullptr);
    if (d.alpha && premultiplied)
        d.image.convertTo(QImage::Format_RGBA8888_Premultiplied);
    d.image.setColorSpace(d.colorSpace);
    // Moved out, leaving the decoder without pixel memory.
    return std::move(d.image);
}

} // namespace zumbly
