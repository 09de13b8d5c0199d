#pragma once
// A small sprite raster: row-major RGBA pixels, top row first, straight alpha.
// A value type: sprites are tiny, so copies are cheap and no holder sees
// another's changes. Operations either change the image in place or return
// a new one, as each says.
#include "sprites/RGBA.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zumbly {

class PixelImage {
public:
    // 0 x 0.
    PixelImage() = default;
    // Every pixel is `fill`. A negative size or one whose pixel count
    // overflows stops the program.
    PixelImage(int width, int height, RGBA fill = RGBA::clear());

    // Rows top first; each user-perceived character picks its colour from
    // `palette` (keyed by that character); unknown characters and positions
    // past the end of a short row stay clear.
    static PixelImage fromMap(const QStringList& rows, const QHash<QString, RGBA>& palette);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    const std::vector<RGBA>& pixels() const { return pixels_; }
    std::vector<RGBA>& pixels() { return pixels_; }
    RGBA pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void setPixel(int x, int y, RGBA c) { pixels_[index(x, y)] = c; }

    friend bool operator==(const PixelImage&, const PixelImage&) = default;

    // Nearest-neighbour enlargement: every pixel becomes a k x k block.
    // k = 0 gives 0 x 0; a negative k stops the program.
    PixelImage scaled(int k) const;

    // A copy of the pixels as Format_RGBA8888 (straight alpha, sRGB).
    // The image must not be empty.
    QImage makeQImage() const;
    // Any QImage, read through premultiplied alpha and un-premultiplied with
    // truncation; alpha 0 gives the clear pixel. A null image gives 0 x 0.
    static PixelImage fromQImage(const QImage& image);
    // Writes `image` as a PNG at `path`, atomically: a failure leaves any
    // file already there untouched. Throws FileWriteError.
    static void writePNG(const QImage& image, const QString& path);

    // The box around pixels whose alpha is strictly above `threshold`;
    // nothing when there is none.
    std::optional<QRect> opaqueBounds(std::uint8_t threshold) const;
    // A copy of `rect`, which must lie inside the image.
    PixelImage cropped(const QRect& rect) const;

    // Clean-up for photo sprites, in the order the converter applies them.
    // A pixel "counts" when its alpha is not 0.

    // Box filter with colour weighted by alpha; enlarging repeats pixels.
    PixelImage areaDownsampled(int toWidth, int height) const;
    // alpha < t -> clear, otherwise opaque with its colour kept.
    void thresholdAlpha(std::uint8_t t);
    // Saturation around each pixel's own luma, then contrast around 128;
    // counting pixels become opaque.
    void enhance(double saturation, double contrast);
    // k-means (12 passes, seeds spread over the brightness range) over the
    // counting pixels; k must be at least 1 when any pixel counts.
    void quantize(int colors);
    // One pass on a snapshot: drops pixels with at most one 4-neighbour,
    // fills one-pixel holes with the colour to their left.
    void removeSpecks();
    // One pixel larger on every side, with a 4-connected outline in a dark
    // shade of the sprite's mean colour.
    PixelImage outlined() const;

private:
    // Row y as a pointer: valid (and never dereferenced for no columns) also
    // when the image has no pixels, where indexing the vector is not.
    const RGBA* row(int y) const { return pixels_.data() + index(0, y); }
    RGBA* row(int y) { return pixels_.data() + index(0, y); }
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<RGBA> pixels_;
};

} // namespace zumbly
