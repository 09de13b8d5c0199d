#include "sprites/Saliency.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zumbly::saliency {

namespace {

// Forward, backward and forward again settle all but the most winding paths.
constexpr int kPasses = 3;

// One channel's barrier distance. Each pixel keeps the highest and lowest
// value of the best path found so far and takes a neighbour's path when
// extending it to itself gives a smaller spread.
cv::Mat channelBarrier(const cv::Mat& value, const cv::Mat& seeds)
{
    const int w = value.cols, h = value.rows;
    cv::Mat distance(value.size(), CV_32F, cv::Scalar(std::numeric_limits<float>::max()));
    cv::Mat high = value.clone(), low = value.clone();
    distance.setTo(0.0f, seeds);
    const auto relax = [&](int x, int y, int nx, int ny) {
        // A neighbour no seed has reached yet has no path to extend.
        if (nx < 0 || ny < 0 || nx >= w || ny >= h
            || distance.at<float>(ny, nx) == std::numeric_limits<float>::max())
            return;
        const float v = value.at<float>(y, x);
        const float hi = std::max(high.at<float>(ny, nx), v), lo = std::min(low.at<float>(ny, nx), v);
        if (hi - lo < distance.at<float>(y, x)) {
            distance.at<float>(y, x) = hi - lo;
            high.at<float>(y, x) = hi;
            low.at<float>(y, x) = lo;
        }
    };
    for (int pass = 0; pass < kPasses; ++pass) {
        if (pass % 2 == 0) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    relax(x, y, x - 1, y);
                    relax(x, y, x, y - 1);
                }
        } else {
            for (int y = h - 1; y >= 0; --y)
                for (int x = w - 1; x >= 0; --x) {
                    relax(x, y, x + 1, y);
                    relax(x, y, x, y + 1);
                }
        }
    }
    // Unreached pixels (no seed at all) get the channel's whole range.
    double lo = 0, hi = 0;
    cv::minMaxLoc(value, &lo, &hi);
    cv::min(distance, float(hi - lo), distance);
    return distance;
}

} // namespace

cv::Mat minimumBarrierDistance(const cv::Mat& lab, const cv::Mat& seeds)
{
    std::array<cv::Mat, 3> channels;
    cv::split(lab, channels.data());
    cv::Mat sum = cv::Mat::zeros(lab.size(), CV_32F);
    for (const cv::Mat& c : channels)
        sum += channelBarrier(c, seeds);
    return sum;
}

cv::Mat backgroundness(const cv::Mat& lab, const std::vector<cv::Mat>& groups)
{
    cv::Mat total = cv::Mat::zeros(lab.size(), CV_32F);
    cv::Mat largest = cv::Mat::zeros(lab.size(), CV_32F);
    int used = 0;
    for (const cv::Mat& group : groups) {
        std::vector<cv::Vec3f> colours;
        for (int y = 0; y < lab.rows; ++y)
            for (int x = 0; x < lab.cols; ++x)
                if (group.at<uchar>(y, x))
                    colours.push_back(lab.at<cv::Vec3f>(y, x));
        if (colours.size() < 4)
            continue;
        cv::Mat covariance, mean;
        cv::calcCovarMatrix(cv::Mat(int(colours.size()), 3, CV_32F, colours.data()), covariance, mean,
                            cv::COVAR_NORMAL | cv::COVAR_ROWS | cv::COVAR_SCALE, CV_64F);
        // A flat side has no spread: a floor under the covariance keeps the
        // inverse sound and the distances in Lab units of a few steps.
        covariance += cv::Mat::eye(3, 3, CV_64F) * 4.0;
        const cv::Mat inverse = covariance.inv(cv::DECOMP_CHOLESKY);
        cv::Matx33d inv;
        inverse.copyTo(inv);
        const cv::Vec3d m(mean.at<double>(0), mean.at<double>(1), mean.at<double>(2));
        cv::Mat map(lab.size(), CV_32F);
        for (int y = 0; y < lab.rows; ++y)
            for (int x = 0; x < lab.cols; ++x) {
                const cv::Vec3f& c = lab.at<cv::Vec3f>(y, x);
                const cv::Vec3d d(c[0] - m[0], c[1] - m[1], c[2] - m[2]);
                map.at<float>(y, x) = float(std::sqrt(std::max(0.0, d.dot(inv * d))));
            }
        map = normalised(map);
        total += map;
        cv::max(largest, map, largest);
        ++used;
    }
    if (used > 1)
        total -= largest;
    return normalised(total);
}

cv::Mat normalised(const cv::Mat& map)
{
    double lo = 0, hi = 0;
    cv::minMaxLoc(map, &lo, &hi);
    cv::Mat out;
    if (hi - lo < 1e-9)
        return cv::Mat::zeros(map.size(), CV_32F);
    map.convertTo(out, CV_32F, 1.0 / (hi - lo), -lo / (hi - lo));
    return out;
}

} // namespace zumbly::saliency
