#include "sprites/GrabCutSubjectCutter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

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
// Colours the border is summarised by.
constexpr int kBorderColours = 6;
// Inside the edge, only colours this close to the border's (as a share of
// the cut between subject and background) start as background.
constexpr double kLikeBorder = 0.5;
// Share of a border colour's samples that must lie in the upper half for it
// to count as background.
constexpr double kUpperShare = 0.25;
// Gap, in working pixels, across which pieces of the subject belong together.
constexpr int kGroupGap = 7;
// Share of each lower side a colour must cover to be a surface.
constexpr double kSurfaceShare = 0.3;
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

// Keeps the largest region and any other at least a third its size;
// pieces a few pixels apart (a head above a collar) count as one region.
cv::Mat keepMainRegions(const cv::Mat& mask)
{
    cv::Mat grouped, labels, stats, centroids;
    cv::dilate(mask, grouped, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(kGroupGap, kGroupGap)));
    const int count = cv::connectedComponentsWithStats(grouped, labels, stats, centroids, 8, CV_32S);
    std::vector<int> area(std::size_t(count), 0);
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            if (mask.at<uchar>(y, x))
                ++area[std::size_t(labels.at<int>(y, x))];
    const int largest = count > 1 ? *std::max_element(area.begin() + 1, area.end()) : 0;
    cv::Mat kept = cv::Mat::zeros(mask.size(), CV_8U);
    if (largest == 0)
        return kept;
    for (int i = 1; i < count; ++i)
        if (area[std::size_t(i)] * 3 >= largest)
            kept.setTo(255, labels == i);
    return kept & mask;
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


// How far each pixel's colour lies from the photo's background, as told by
// its border. Border colours found mostly in the lower half do not count: a
// subject often runs off the bottom and lower sides (a body, a pet close up).
// A mild centre bias breaks ties toward where photographers put subjects.
cv::Mat contrastMap(const cv::Mat& bgr, int band)
{
    cv::Mat lab;
    bgr.convertTo(lab, CV_32F, 1.0 / 255.0);
    cv::GaussianBlur(lab, lab, cv::Size(5, 5), 0);
    cv::cvtColor(lab, lab, cv::COLOR_BGR2Lab);

    const int w = lab.cols, h = lab.rows;
    std::vector<cv::Vec3f> samples;
    // Where each sample lies: 0 upper half, 1 lower left side, 2 lower right
    // side, 3 the rest of the bottom.
    std::vector<int> place;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!(y < band || x < band || x >= w - band || y >= h - band))
                continue;
            samples.push_back(lab.at<cv::Vec3f>(y, x));
            place.push_back(y < h / 2 ? 0 : x < band ? 1 : x >= w - band ? 2 : 3);
        }
    cv::Mat data(int(samples.size()), 3, CV_32F, samples.data());
    cv::Mat labels, centres;
    cv::theRNG().state = kSeed;
    cv::kmeans(data, kBorderColours, labels,
               cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 10, 1.0), 1, cv::KMEANS_PP_CENTERS,
               centres);
    std::vector<std::array<int, 4>> count(kBorderColours, {0, 0, 0, 0});
    for (int i = 0; i < labels.rows; ++i)
        ++count[std::size_t(labels.at<int>(i))][std::size_t(place[std::size_t(i)])];
    // A colour along both lower sides is a surface the subject stands on
    // (a table, a floor): background after all.
    const double lowerSide = double(band) * (h - h / 2);
    std::vector<cv::Vec3f> background;
    for (int k = 0; k < kBorderColours; ++k) {
        const std::array<int, 4>& c = count[std::size_t(k)];
        const int total = c[0] + c[1] + c[2] + c[3];
        const bool surface = c[1] >= kSurfaceShare * lowerSide && c[2] >= kSurfaceShare * lowerSide;
        if (total > 0 && (c[0] >= kUpperShare * total || surface))
            background.push_back(centres.at<cv::Vec3f>(k));
    }
    if (background.empty())
        background.push_back(cv::Vec3f(centres.at<cv::Vec3f>(0)));

    cv::Mat contrast(lab.size(), CV_32F);
    const double sx = 0.45 * w, sy = 0.45 * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const cv::Vec3f c = lab.at<cv::Vec3f>(y, x);
            float nearest = std::numeric_limits<float>::max();
            for (const cv::Vec3f& b : background)
                nearest = std::min(nearest, float(cv::norm(c - b)));
            const double dx = (x - 0.5 * w) / sx, dy = (y - 0.5 * h) / sy;
            contrast.at<float>(y, x) = nearest * float(0.5 + 0.5 * std::exp(-0.5 * (dx * dx + dy * dy)));
        }
    return contrast;
}

// GrabCut's starting labels: pixels standing out from the border colours are
// probably subject, the most striking of them surely; the rest probably
// background, and border pixels that look like background surely so.
cv::Mat seedMask(const cv::Mat& bgr, int band)
{
    cv::Mat contrast = contrastMap(bgr, band);
    double top = 0;
    cv::minMaxLoc(contrast, nullptr, &top);
    cv::Mat scaled;
    contrast.convertTo(scaled, CV_8U, top > 0 ? 255.0 / top : 0.0);
    cv::Mat standsOut;
    const double cut = cv::threshold(scaled, standsOut, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::Mat mask(bgr.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
    const int ring = band * 3;
    cv::Mat inner(bgr.size(), CV_8U, cv::Scalar(0));
    inner(cv::Rect(ring, ring, bgr.cols - 2 * ring, bgr.rows - 2 * ring)).setTo(255);
    mask.setTo(cv::GC_PR_FGD, standsOut | (inner & (scaled > cut * kLikeBorder)));
    mask.setTo(cv::GC_FGD, scaled > std::max(cut * 1.6, 160.0));
    cv::Mat edge(bgr.size(), CV_8U, cv::Scalar(255));
    edge(cv::Rect(band, band, bgr.cols - 2 * band, bgr.rows - 2 * band)).setTo(0);
    mask.setTo(cv::GC_BGD, edge & (scaled <= cut));
    return mask;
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
    cv::Mat mask = seedMask(bgr, band);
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
