#pragma once
// A JPEG in memory read with libjpeg directly, for ImageFile: Qt's reader
// first reads the metadata of every image plugin to find its JPEG one, then
// decodes through a line buffer and converts the pixels twice, which cost a
// one-shot --photo run as much as a third of the decoding itself.
#include <QColorSpace>
#include <QImage>
#include <QSize>

#include <memory>

namespace zumbly {

class JpegReader {
public:
    // Reads the header; `data` must outlive the reader.
    JpegReader(const uchar* data, qint64 size);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Whether the header was read.
    bool valid() const;
    // Whether libjpeg turns the colours into RGB itself (not CMYK).
    bool rgb() const;
    // As stored, before the orientation.
    QSize size() const;
    // The orientation tag's value, 1 (upright) to 8.
    int orientation() const;
    // From the embedded ICC profile; invalid without one.
    QColorSpace colorSpace() const;
    // Decodes at `eighths` / 8 of the stored size (libjpeg drops each block's
    // finer detail before transforming it), as stored: opaque RGBX8888. Null
    // on damaged data. Once per reader.
    QImage read(int eighths);

private:
    struct Decoder;
    std::unique_ptr<Decoder> d_;
};

// `image` turned by an orientation tag's value (1 to 8) as the tag asks.
QImage upright(const QImage& image, int orientation);

} // namespace zumbly
