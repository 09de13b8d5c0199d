#pragma once
// A PNG in memory read with libpng directly, for ImageFile: Qt's reader
// keeps 16 bits a channel, so a large 16-bit photo took twice the photo
// budget's memory (8 bytes a pixel), and as much again while it was scaled
// down. Here every depth comes out at 8 bits.
#include <QColorSpace>
#include <QImage>
#include <QSize>

#include <memory>

namespace zumbly {

class PngReader {
public:
    // Reads the header and the chunks before the pixels; `data` must outlive
    // the reader.
    PngReader(const uchar* data, qint64 size);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Whether the header was read.
    bool valid() const;
    QSize size() const;
    // An alpha channel, or a colour marked transparent.
    bool hasAlpha() const;
    // What the file names: its sRGB chunk, else its ICC profile, else its
    // gamma (with its chromaticities, else sRGB's); invalid with none.
    QColorSpace colorSpace() const;
    // The pixels at 8 bits a channel: RGBX8888 without alpha, else
    // RGBA8888, premultiplied when asked (as smooth scaling needs them).
    // Null on damaged data. Once per reader.
    QImage read(bool premultiplied);

private:
    struct Decoder;
    std::unique_ptr<Decoder> d_;
};

} // namespace zumbly
