#include "sprites/Focus.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace zumbly::focus {

namespace {

// Blurring again by one pixel tells a sharp edge (its gradient falls by a
// third or more) from one a few pixels soft (it barely falls).
constexpr double kReblur = 1.0;
// Beyond this the two gradients are too alike to read.
constexpr float kMostBlur = 6.0f;
// Canny's thresholds on the Sobel gradient: above a smooth background's JPEG
// noise, below an edge a few pixels soft.
constexpr double kEdgeLow = 40.0, kEdgeHigh = 80.0;
// Blur, in pixels, of a soft edge and of a sharp one.
constexpr float kSoftBlur = 1.5f, kSharpBlur = 1.0f;
// A place is out of focus when at least this share of it is soft edges and
// sharp ones are under kFewSharp of those.
constexpr float kSomeEdges = 0.02f;
constexpr float kFewSharp = 0.15f;
// A photo has depth of field when at least this share of it is out of focus.
constexpr double kOutOfFocusShare = 0.05;
// Levels per unit of the difference between the sharp and the soft edges'
// shares: a cell all sharp or all soft edges would be far past either end;
// a typical one is a tenth to a third.
constexpr double kMapScale = 400.0;
// Focus is read on a copy at most this long (the size photos are decoded at):
// a background a few pixels soft at that size reads sharp once shrunk.
constexpr int kReading = 1024;

cv::Mat gradient(const cv::Mat& image)
{
    cv::Mat dx, dy, magnitude;
    cv::Sobel(image, dx, CV_32F, 1, 0);
    cv::Sobel(image, dy, CV_32F, 0, 1);
    cv::magnitude(dx, dy, magnitude);
    return magnitude;
}

// The share of each cell of `size` that `where` marks, spread a little.
cv::Mat density(const cv::Mat& where, cv::Size size)
{
    cv::Mat share;
    where.convertTo(share, CV_32F, 1.0 / 255.0);
    cv::resize(share, share, size, 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(share, share, cv::Size(5, 5), 0);
    return share;
}

} // namespace

EdgeBlur edgeBlur(const cv::Mat& gray)
{
    cv::Mat value, reblurred;
    gray.convertTo(value, CV_32F);
    cv::GaussianBlur(value, reblurred, cv::Size(0, 0), kReblur);
    const cv::Mat before = gradient(value), after = gradient(reblurred);
    EdgeBlur out;
    cv::Canny(gray, out.edges, kEdgeLow, kEdgeHigh, 3, true);
    out.blur = cv::Mat::zeros(gray.size(), CV_32F);
    for (int y = 0; y < gray.rows; ++y) {
        const uchar* edge = out.edges.ptr<uchar>(y);
        const float* b = before.ptr<float>(y);
        const float* a = after.ptr<float>(y);
        float* blur = out.blur.ptr<float>(y);
        for (int x = 0; x < gray.cols; ++x) {
            if (!edge[x])
                continue;
            // An edge blurred by s has its steepest gradient fall by
            // sqrt(s^2 + r^2) / s when blurred again by r.
            const float ratio = b[x] / std::max(a[x], 1e-3f);
            blur[x] = ratio <= 1.0f ? kMostBlur
                                    : std::min(kMostBlur, float(kReblur / std::sqrt(std::max(1e-6f, ratio * ratio - 1.0f))));
        }
    }
    return out;
}

cv::Mat focusMap(const cv::Mat& gray, const cv::Mat& core)
{
    cv::Mat reading = gray;
    const double shrink = double(kReading) / std::max(gray.cols, gray.rows);
    if (shrink < 1.0)
        cv::resize(gray, reading, cv::Size(), shrink, shrink, cv::INTER_AREA);
    const EdgeBlur read = edgeBlur(reading);
    const cv::Mat soft = density(read.edges & (read.blur > kSoftBlur), core.size());
    const cv::Mat sharp = density(read.edges & (read.blur < kSharpBlur), core.size());
    const cv::Mat outOfFocus = (soft > kSomeEdges) & (sharp < kFewSharp * soft);
    if (cv::mean(sharp, core)[0] <= cv::mean(soft, core)[0]
        || cv::countNonZero(outOfFocus) < kOutOfFocusShare * double(outOfFocus.total()))
        return {};
    cv::Mat map;
    cv::Mat(sharp - soft).convertTo(map, CV_8U, kMapScale, 128.0);
    return map;
}

} // namespace zumbly::focus
