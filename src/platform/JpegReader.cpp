/*
 * Decodes a JPEG held in memory through libjpeg. The constructor reads only the header. It keeps
 * the Exif and ICC markers and records the orientation tag and colour profile, so the caller can
 * check validity, colour model, size and orientation before decoding. `read` then decodes once at
 * a chosen eighth of the stored size into RGBX rows. `upright` applies the orientation afterwards.
 * Every libjpeg error long-jumps back to the Decoder step that made the call, and that step
 * returns false.
 */
#include "platform/JpegReader.h"

#include <QByteArray>
#include <QTransform>

#include <csetjmp>
#include <cstdio> // jpeglib.h names FILE
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace zumbly {

namespace {

// libjpeg reports an error by calling this, which must not return: back to
// the step that called libjpeg, which then reports failure.
[[noreturn]] void giveUp(j_common_ptr info)
{
    // `client_data` holds the Decoder's `failed` buffer, set in readHeader. Each step arms it with
    // setjmp before calling libjpeg, so the jump lands in whichever step was running.
    std::longjmp(*static_cast<std::jmp_buf*>(info->client_data), 1);
}

// Replaces libjpeg's default message output, which would print warnings to stderr.
void stayQuiet(j_common_ptr) {}

// The orientation tag of an Exif block (APP1: "Exif", two zero bytes, then
// a TIFF header and its first directory); 1 when there is none.
int exifOrientation(const JOCTET* data, unsigned length)
{
    // 14 bytes is the 6-byte "Exif\0\0" prefix plus the 8-byte TIFF header: byte order, the number
    // 42, and the first directory's offset.
    if (length < 14 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    const JOCTET* tiff = data + 6;
    const std::size_t size = length - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    const auto u16 = [&](std::size_t at) {
        return little ? unsigned(tiff[at]) | unsigned(tiff[at + 1]) << 8 : unsigned(tiff[at]) << 8 | unsigned(tiff[at + 1]);
    };
    const auto u32 = [&](std::size_t at) {
        return little ? std::size_t(u16(at)) | std::size_t(u16(at + 2)) << 16
                      : std::size_t(u16(at)) << 16 | std::size_t(u16(at + 2));
    };
    if (u16(2) != 42)
        return 1;
    const std::size_t directory = u32(4);
    // The offset counts from the TIFF header and must leave room for the two-byte entry count.
    // Because length is at least 14, size is at least 8, so `size - 2` cannot wrap.
    if (directory > size - 2)
        return 1;
    const unsigned entries = u16(directory);
    for (unsigned i = 0; i < entries; ++i) {
        // Each 12-byte entry holds a tag, type, count and value. A short value such as the
        // orientation sits in the first two bytes of the value field, at entry + 8.
        const std::size_t entry = directory + 2 + 12 * std::size_t(i);
        if (entry + 12 > size)
            break;
        if (u16(entry) == 0x0112) {
            const unsigned value = u16(entry + 8);
            // An out-of-range value counts as no tag.
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

} // namespace

// Each step returns false when libjpeg gave up. The steps hold no object
// with a destructor, which the jump back from libjpeg would skip.
struct JpegReader::Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    bool created = false;
    bool ready = false;
    int orientation = 1;
    QByteArray icc;

    bool readHeader(const uchar* data, qint64 size)
    {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = giveUp;
        errors.output_message = stayQuiet;
        info.client_data = &failed;
        // Nonzero only when giveUp jumped back during the calls below.
        if (setjmp(failed))
            return false;
        jpeg_create_decompress(&info);
        // Set only after creation, so the destructor never destroys a struct that was never made.
        created = true;
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF); // Exif
        // A length limit of 0xFFFF keeps each marker whole.
        jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF); // ICC profile, in pieces
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
            return false;
        // The Exif block; other blocks share its marker (XMP, for one).
        for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
            if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
                orientation = exifOrientation(m->data, m->data_length);
                break;
            }
        }
        JOCTET* profile = nullptr;
        unsigned length = 0;
        // libjpeg joins the profile's pieces into one malloc'd block, which is copied and then
        // freed here.
        if (jpeg_read_icc_profile(&info, &profile, &length)) {
            icc = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length));
            std::free(profile);
        }
        return true;
    }

    bool decode(int eighths, QImage& out)
    {
        if (setjmp(failed))
            return false;
        // The output is scale_num/8 of the stored size. For example, eighths = 2 on a 4000 x 3000
        // image gives 1000 x 750.
        info.scale_num = unsigned(eighths);
        info.scale_denom = 8;
        // Alpha set opaque: the rows are the image's own.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_calc_output_dimensions(&info);
        out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGBX8888);
        if (out.isNull())
            return false;
        jpeg_start_decompress(&info);
        uchar* bits = out.bits();
        const qsizetype stride = out.bytesPerLine();
        while (info.output_scanline < info.output_height) {
            // Decodes straight into the QImage's rows, one scanline at a time, with no
            // intermediate copy.
            JSAMPROW row = bits + qsizetype(info.output_scanline) * stride;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        return true;
    }
};

JpegReader::JpegReader(const uchar* data, qint64 size) : d_(std::make_unique<Decoder>())
{
    // Without data the header is never read, so `created` stays false.
    d_->ready = data && size > 0 && d_->readHeader(data, size);
}

JpegReader::~JpegReader()
{
    if (d_->created)
        jpeg_destroy_decompress(&d_->info);
}

bool JpegReader::valid() const { return d_->ready; }

bool JpegReader::rgb() const
{
    // CMYK and YCCK return false here, and readJpeg then hands the file to Qt's reader.
    return d_->ready && d_->info.jpeg_color_space != JCS_CMYK && d_->info.jpeg_color_space != JCS_YCCK;
}

QSize JpegReader::size() const
{
    return d_->ready ? QSize(int(d_->info.image_width), int(d_->info.image_height)) : QSize();
}

int JpegReader::orientation() const { return d_->orientation; }

QColorSpace JpegReader::colorSpace() const
{
    return d_->icc.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(d_->icc);
}

QImage JpegReader::read(int eighths)
{
    if (!rgb() || eighths < 1 || eighths > 8)
        return {};
    // Cleared before decoding, so a second `read` (or a later `valid`) reports nothing even if
    // this decode fails midway.
    d_->ready = false;
    QImage image;
    return d_->decode(eighths, image) ? image : QImage();
}

QImage upright(const QImage& image, int orientation)
{
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        // For orientations 5 to 8 the width and height swap.
        return image.transformed(quarter).mirrored(true, false);
    case 6:
        return image.transformed(quarter);
    case 7:
        return image.transformed(quarter).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace zumbly
