/*
 * Implements a row-major RGBA pixel buffer with conversions to and from QImage and character maps.
 * It also implements the cleanup steps the photo pipeline runs in order: downsample, threshold,
 * enhance, quantize, despeckle and outline. Bad or overflowing sizes abort through qFatal. Colour
 * math runs in double and returns to bytes through toByte.
 */
#include "sprites/PixelImage.h"

#include "platform/ImageFile.h"
#include "platform/UserText.h"
#include "sprites/FileWriteError.h"

#include <QColorSpace>
#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zumbly {

namespace {

// Clamps to 0..255 and truncates, so -3 gives 0, 254.9 gives 254 and 300 gives 255.
std::uint8_t toByte(double v)
{
    // Computed components are cut to 8 bits by truncation toward zero.
    if (v < 0)
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>(static_cast<int>(v));
}

} // namespace

PixelImage::PixelImage(int width, int height, RGBA fill)
{
    if (width < 0 || height < 0)
        qFatal("PixelImage: negative size %d x %d", width, height);
    // The product is taken in 64 bits, so it cannot overflow itself. The count must fit in an int
    // and, as a byte count, in a size_t.
    const auto count = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(RGBA) || count > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        qFatal("PixelImage: pixel count of %d x %d overflows", width, height);
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(count), fill);
}

PixelImage PixelImage::fromMap(const QStringList& rows, const QHash<QString, RGBA>& palette)
{
    // Split each row into user-perceived characters once.
    std::vector<QStringList> cells;
    cells.reserve(static_cast<std::size_t>(rows.size()));
    int width = 0;
    for (const QString& row : rows) {
        cells.push_back(UserText::characters(row));
        width = std::max(width, static_cast<int>(cells.back().size()));
    }
    // The image is as wide as the longest row. Pixels past the end of a shorter row, or under a
    // character the palette lacks, keep the initial fill.
    PixelImage image(width, static_cast<int>(rows.size()));
    for (int y = 0; y < image.height_; ++y) {
        const QStringList& chars = cells[static_cast<std::size_t>(y)];
        for (int x = 0; x < chars.size(); ++x) {
            const auto it = palette.constFind(chars[x]);
            if (it != palette.constEnd())
                image.setPixel(x, y, *it);
        }
    }
    return image;
}

PixelImage PixelImage::scaled(int k) const
{
    if (k < 0)
        qFatal("PixelImage::scaled: negative factor %d", k);
    // Nearest-neighbour scaling turns each source pixel into a k x k block. With k = 3, output
    // column 7 reads source column 2, and k = 0 gives an empty image.
    const long long w = static_cast<long long>(width_) * k, h = static_cast<long long>(height_) * k;
    if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max())
        qFatal("PixelImage::scaled: %d x %d times %d is too large", width_, height_, k);
    PixelImage out(static_cast<int>(w), static_cast<int>(h));
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x)
            out.pixels_[out.index(x, y)] = pixels_[index(x / k, y / k)];
    return out;
}

QImage PixelImage::makeQImage() const
{
    if (isEmpty())
        qFatal("PixelImage::makeQImage: empty image");
    QImage image(width_, height_, QImage::Format_RGBA8888);
    if (image.isNull())
        qFatal("PixelImage::makeQImage: cannot allocate %d x %d", width_, height_);
    image.setColorSpace(QColorSpace::SRgb);
    static_assert(sizeof(RGBA) == 4);
    // Each row is copied byte for byte into Format_RGBA8888, so the four bytes of RGBA must follow
    // that format's R, G, B, A order. Copying per scan line follows the QImage's own row stride.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.scanLine(y), row(y), static_cast<std::size_t>(width_) * 4);
    return image;
}

PixelImage PixelImage::fromQImage(const QImage& source)
{
    // A null source gives a default-constructed image. A failed conversion gives an image of the
    // source's size that keeps its initial fill.
    if (source.isNull())
        return {};
    // Qt premultiplies with rounding; undoing it with truncation matches how
    // every other reader of our sprites sees them.
    const QImage pre = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    PixelImage out(source.width(), source.height());
    if (pre.isNull())
        return out;
    for (int y = 0; y < out.height_; ++y) {
        const uchar* line = pre.constScanLine(y);
        for (int x = 0; x < out.width_; ++x) {
            const uchar* p = line + 4 * x;
            const int a = p[3];
            if (a == 0)
                continue;
            // Undoes premultiplication with truncation, capped at 255: alpha 128 with a stored 64
            // gives 64*255/128 = 127. Fully transparent pixels are skipped.
            const auto un = [a](int c) { return static_cast<std::uint8_t>(std::min(255, c * 255 / a)); };
            out.pixels_[out.index(x, y)] = {un(p[0]), un(p[1]), un(p[2]), static_cast<std::uint8_t>(a)};
        }
    }
    return out;
}

void PixelImage::writePNG(const QImage& image, const QString& path)
{
    QString why;
    if (!ImageFile::writePngAt(image, QFile::encodeName(path), &why))
        throw FileWriteError(why.toStdString());
}

std::optional<QRect> PixelImage::opaqueBounds(std::uint8_t threshold) const
{
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Only alpha strictly above the threshold counts, so threshold 0 finds every pixel
            // that is not fully transparent.
            if (pixels_[index(x, y)].a > threshold) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return std::nullopt;
    return QRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

PixelImage PixelImage::cropped(const QRect& rect) const
{
    // QRect::contains is false for every empty rectangle; a crop with no
    // columns or rows is fine.
    Q_ASSERT(rect.x() >= 0 && rect.y() >= 0 && rect.width() >= 0 && rect.height() >= 0
             && rect.x() + rect.width() <= width_ && rect.y() + rect.height() <= height_);
    PixelImage out(rect.width(), rect.height());
    for (int y = 0; y < out.height_; ++y)
        std::copy_n(row(rect.y() + y) + rect.x(), out.width_, out.row(y));
    return out;
}

PixelImage PixelImage::areaDownsampled(int toWidth, int toHeight) const
{
    PixelImage out(toWidth, toHeight);
    const long long w = width_, h = height_;
    for (int i = 0; i < toHeight; ++i) {
        // Output row i covers source rows from i*h/n up to (i+1)*h/n, so 10 rows into 4 gives 0-2,
        // 2-5, 5-7 and 7-10. When enlarging, the max with y0+1 still gives each cell one source
        // row.
        const long long y0 = i * h / toHeight;
        const long long y1 = std::min(h, std::max(y0 + 1, (i + 1) * h / toHeight));
        for (int j = 0; j < toWidth; ++j) {
            const long long x0 = j * w / toWidth;
            const long long x1 = std::min(w, std::max(x0 + 1, (j + 1) * w / toWidth));
            double n = 0, A = 0, R = 0, G = 0, B = 0;
            for (long long y = y0; y < y1; ++y) {
                for (long long x = x0; x < x1; ++x) {
                    const RGBA& p = pixels_[index(static_cast<int>(x), static_cast<int>(y))];
                    n += 1;
                    A += p.a;
                    // Colour is weighted by alpha, so the hidden colour of transparent pixels does
                    // not pull the average. Alpha itself is the plain mean over the whole box.
                    R += double(p.r) * p.a;
                    G += double(p.g) * p.a;
                    B += double(p.b) * p.a;
                }
            }
            // A box with zero total alpha, or one from an empty source, leaves the output pixel at
            // its initial fill.
            if (A > 0)
                out.pixels_[out.index(j, i)] = {toByte(R / A), toByte(G / A), toByte(B / A), toByte(A / n)};
        }
    }
    return out;
}

void PixelImage::thresholdAlpha(std::uint8_t t)
{
    for (RGBA& p : pixels_) {
        // Alpha becomes binary: a pixel below t is cleared, and any other pixel keeps its colour
        // at alpha 255.
        if (p.a < t)
            p = RGBA::clear();
        else
            p.a = 255;
    }
}

void PixelImage::enhance(double saturation, double contrast)
{
    for (RGBA& p : pixels_) {
        if (p.a == 0)
            continue;
        // L is Rec. 601 luma. Each channel is pushed away from L by saturation, then away from 128
        // by contrast. With 1.3 and 1.12, the colour (200, 100, 100) has L 129.9, and its red
        // becomes 232.
        const double L = 0.114 * p.b + (0.299 * p.r + 0.587 * p.g);
        const auto adjust = [&](std::uint8_t v) {
            return toByte(((v - L) * saturation + L - 128) * contrast + 128);
        };
        p = {adjust(p.r), adjust(p.g), adjust(p.b), 255};
    }
}

void PixelImage::quantize(int colors)
{
    std::vector<std::size_t> counting;
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        if (pixels_[i].a != 0)
            counting.push_back(i);
    // Only opaque pixels are clustered, and an image with none returns before colors is checked.
    if (counting.empty())
        return;
    if (colors < 1)
        qFatal("PixelImage::quantize: needs at least one colour");

    using Colour = std::array<double, 3>;
    const std::size_t n = counting.size();
    std::vector<Colour> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        const RGBA& p = pixels_[counting[i]];
        values[i] = {double(p.r), double(p.g), double(p.b)};
    }
    std::vector<Colour> sorted = values;
    // The sort is stable, so equal-brightness colours keep their scan order and the result repeats
    // for the same input.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Colour& a, const Colour& b) {
        return 0.3 * a[0] + 0.59 * a[1] + 0.11 * a[2] < 0.3 * b[0] + 0.59 * b[1] + 0.11 * b[2];
    });

    const std::size_t m = std::min(static_cast<std::size_t>(colors), n);
    std::vector<Colour> centroids(m);
    for (std::size_t j = 0; j < m; ++j)
        centroids[j] = sorted[std::min(n - 1, n / (2 * m) + (j * n) / m)];

    std::vector<std::size_t> assigned(n, 0);
    std::vector<Colour> sums(m);
    std::vector<std::size_t> counts(m);
    // Runs k-means for a fixed 12 passes with no early stop. Ties go to the lower-numbered
    // centroid.
    for (int pass = 0; pass < 12; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t best = 0;
            double bestDistance = 0;
            for (std::size_t j = 0; j < m; ++j) {
                const double dr = values[i][0] - centroids[j][0];
                const double dg = values[i][1] - centroids[j][1];
                const double db = values[i][2] - centroids[j][2];
                const double d = db * db + (dr * dr + dg * dg);
                if (j == 0 || d < bestDistance) {
                    best = j;
                    bestDistance = d;
                }
            }
            assigned[i] = best;
        }
        std::fill(sums.begin(), sums.end(), Colour{0, 0, 0});
        std::fill(counts.begin(), counts.end(), 0);
        for (std::size_t i = 0; i < n; ++i) {
            Colour& s = sums[assigned[i]];
            s[0] += values[i][0];
            s[1] += values[i][1];
            s[2] += values[i][2];
            ++counts[assigned[i]];
        }
        for (std::size_t j = 0; j < m; ++j) {
            // A centroid left with no pixels keeps its previous colour.
            if (counts[j] == 0)
                continue;
            const double c = double(counts[j]);
            centroids[j] = {sums[j][0] / c, sums[j][1] / c, sums[j][2] / c};
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Colour& c = centroids[assigned[i]];
        pixels_[counting[i]] = {toByte(c[0]), toByte(c[1]), toByte(c[2]), 255};
    }
}

void PixelImage::removeSpecks()
{
    // Neighbours are read from a snapshot, so a pixel changed earlier in the scan does not affect
    // later decisions.
    const PixelImage before = *this;
    const auto counts = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && before.pixel(x, y).a != 0;
    };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const int neighbours = int(counts(x + 1, y)) + int(counts(x - 1, y)) + int(counts(x, y + 1)) + int(counts(x, y - 1));
            if (counts(x, y)) {
                // Only the four edge neighbours count, and out-of-range ones count as transparent.
                // An opaque pixel with at most one opaque neighbour is removed. A transparent
                // pixel enclosed on all four sides takes its left neighbour's colour, so a border
                // pixel is never filled.
                if (neighbours <= 1)
                    setPixel(x, y, RGBA::clear());
            } else if (neighbours == 4) {
                setPixel(x, y, before.pixel(x - 1, y));
            }
        }
    }
}

PixelImage PixelImage::outlined() const
{
    double sumR = 0, sumG = 0, sumB = 0, count = 0;
    for (const RGBA& p : pixels_) {
        if (p.a == 0)
            continue;
        sumR += p.r;
        sumG += p.g;
        sumB += p.b;
        count += 1;
    }
    RGBA ink{42, 30, 28, 255};
    // Ink is a darkened mean of the opaque colours, so a mean of (200, 150, 100) gives (62, 39,
    // 30). With no opaque pixels, a fixed dark colour is used.
    if (count > 0)
        ink = {toByte(sumR / count * 0.22 + 18), toByte(sumG / count * 0.18 + 12), toByte(sumB / count * 0.18 + 12), 255};

    // A one-pixel border on every side leaves room for the outline.
    PixelImage padded(width_ + 2, height_ + 2);
    for (int y = 0; y < height_; ++y)
        std::copy_n(row(y), width_, padded.row(y + 1) + 1);
    PixelImage out = padded;
    const auto counts = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < padded.width_ && y < padded.height_ && padded.pixel(x, y).a != 0;
    };
    // A transparent pixel that touches an opaque one along an edge becomes ink. The tests read
    // padded rather than out, so the outline stays one pixel thick.
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x)
            if (!counts(x, y) && (counts(x + 1, y) || counts(x - 1, y) || counts(x, y + 1) || counts(x, y - 1)))
                out.setPixel(x, y, ink);
    return out;
}

} // namespace zumbly
