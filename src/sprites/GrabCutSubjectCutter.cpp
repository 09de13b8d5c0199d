#include "sprites/GrabCutSubjectCutter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace zumbly {

namespace {

// Longer side of the working copy: the sprite is a few dozen pixels, so the
// mask needs far less detail than the photo has.
constexpr int kWorkSide = 112;
// Definite background band along the photo's edge, as a share of its longer side.
constexpr double kBorderBand = 0.02;
// Three passes settle ordinary photos; each costs tens of milliseconds.
constexpr int kIterations = 3;
constexpr std::uint64_t kSeed = 3;
// A photo with fewer strong edges than this share of its pixels is flat.
constexpr double kMinEdgeShare = 0.004;
constexpr float kStrongEdge = 48.0f;
// The subject must cover a sensible share of the photo.
constexpr double kMinKept = 0.005;
constexpr double kMaxKept = 0.92;

cv::Mat wrap(const QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   static_cast<std::size_t>(image.bytesPerLine()));
}

bool isFlat(const cv::Mat& bgr)
{
    cv::Mat gray, dx, dy, magnitude;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(gray, gray, cv::Size(3, 3), 0);
    cv::Sobel(gray, dx, CV_32F, 1, 0);
    cv::Sobel(gray, dy, CV_32F, 0, 1);
    cv::magnitude(dx, dy, magnitude);
    const int strong = cv::countNonZero(magnitude > kStrongEdge);
    return strong < kMinEdgeShare * double(gray.total());
}

// Keeps the largest 8-connected region and any other at least a third its size.
cv::Mat keepMainRegions(const cv::Mat& mask)
{
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    int largest = 0;
    for (int i = 1; i < count; ++i)
        largest = std::max(largest, stats.at<int>(i, cv::CC_STAT_AREA));
    cv::Mat kept = cv::Mat::zeros(mask.size(), CV_8U);
    if (largest == 0)
        return kept;
    for (int i = 1; i < count; ++i)
        if (stats.at<int>(i, cv::CC_STAT_AREA) * 3 >= largest)
            kept.setTo(255, labels == i);
    return kept;
}

// Fills background pockets enclosed by the subject.
cv::Mat fillHoles(const cv::Mat& mask)
{
    cv::Mat outside;
    cv::copyMakeBorder(mask, outside, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::floodFill(outside, cv::Point(0, 0), 255);
    cv::Mat enclosed = ~outside(cv::Rect(1, 1, mask.cols, mask.rows));
    return mask | enclosed;
}

} // namespace

std::optional<QImage> GrabCutSubjectCutter::cutOut(const QImage& photo) const
{
    if (photo.isNull() || photo.width() < 4 || photo.height() < 4)
        return std::nullopt;
    const QImage rgba = photo.convertToFormat(QImage::Format_RGBA8888);
    const cv::Mat full = wrap(rgba);

    const double scale = std::min(1.0, double(kWorkSide) / std::max(rgba.width(), rgba.height()));
    const cv::Size workSize(std::max(1, int(std::round(rgba.width() * scale))), std::max(1, int(std::round(rgba.height() * scale))));
    cv::Mat small, bgr;
    cv::resize(full, small, workSize, 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, bgr, cv::COLOR_RGBA2BGR);
    if (isFlat(bgr))
        return std::nullopt;

    const int band = std::max(2, int(std::round(kBorderBand * std::max(bgr.cols, bgr.rows))));
    if (bgr.cols <= 6 * band + 2 || bgr.rows <= 6 * band + 2)
        return std::nullopt;
    // Seeds: the top edge and the upper half of each side are background.
    // Subjects often run off the bottom and the lower sides (a person's body,
    // a pet close up), so there the edge is only probably background, and so
    // is a wider ring inside the edge.
    cv::Mat mask(bgr.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
    const int ring = band * 3;
    mask(cv::Rect(ring, ring, bgr.cols - 2 * ring, bgr.rows - 2 * ring)).setTo(cv::GC_PR_FGD);
    const int upper = bgr.rows / 2;
    mask(cv::Rect(0, 0, bgr.cols, band)).setTo(cv::GC_BGD);
    mask(cv::Rect(0, 0, band, upper)).setTo(cv::GC_BGD);
    mask(cv::Rect(bgr.cols - band, 0, band, upper)).setTo(cv::GC_BGD);
    cv::Mat bgModel, fgModel;
    try {
        // GrabCut seeds its colour models from OpenCV's per-thread random
        // generator: fix it so a photo always gives the same sprite.
        cv::theRNG().state = kSeed;
        cv::grabCut(bgr, mask, cv::Rect(), bgModel, fgModel, kIterations, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    cv::Mat subject = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);

    const cv::Mat round3 = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::morphologyEx(subject, subject, cv::MORPH_OPEN, round3);
    cv::morphologyEx(subject, subject, cv::MORPH_CLOSE, round3);
    subject = fillHoles(keepMainRegions(subject));

    const double kept = double(cv::countNonZero(subject)) / double(subject.total());
    if (kept < kMinKept || kept > kMaxKept)
        return std::nullopt;

    // Back to the photo's size; the soft edge becomes partial alpha.
    cv::Mat alpha;
    cv::resize(subject, alpha, full.size(), 0, 0, cv::INTER_LINEAR);
    const cv::Rect box = cv::boundingRect(alpha);
    if (box.empty())
        return std::nullopt;

    QImage out(box.width, box.height, QImage::Format_RGBA8888);
    out.fill(Qt::transparent);
    for (int y = 0; y < box.height; ++y) {
        const uchar* src = rgba.constScanLine(box.y + y) + 4 * box.x;
        const uchar* a = alpha.ptr<uchar>(box.y + y) + box.x;
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < box.width; ++x) {
            const int value = a[x] * src[4 * x + 3] / 255;
            if (value == 0)
                continue;
            dst[4 * x] = src[4 * x];
            dst[4 * x + 1] = src[4 * x + 1];
            dst[4 * x + 2] = src[4 * x + 2];
            dst[4 * x + 3] = uchar(value);
        }
    }
    return out;
}

} // namespace zumbly
