#include "sprites/Saliency.h"

#include <gtest/gtest.h>

namespace zumbly::testing {
namespace {

// A bright square on a dark field, seeded from the right-hand column only: it
// lies behind a barrier of 100 wherever it sits, a corner included (the scan
// that starts there must not take the corner for a seed).
TEST(Saliency, BarrierDistanceIsMeasuredFromTheSeedsOnly)
{
    struct Case {
        const char* where;
        int x, y;
    } cases[] = {{"top-left corner", 0, 0}, {"middle", 8, 8}, {"bottom-left corner", 0, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        cv::Mat lab(20, 20, CV_32FC3, cv::Scalar(0, 0, 0));
        lab(cv::Rect(c.x, c.y, 5, 5)).setTo(cv::Scalar(100, 0, 0));
        cv::Mat seeds = cv::Mat::zeros(lab.size(), CV_8U);
        seeds.col(19).setTo(255);
        const cv::Mat distance = saliency::minimumBarrierDistance(lab, seeds);
        EXPECT_FLOAT_EQ(distance.at<float>(c.y + 2, c.x + 2), 100.0f);
        EXPECT_FLOAT_EQ(distance.at<float>(10, 18), 0.0f);
    }
}

// With no seed at all nothing is reached: every pixel is at the largest spread.
TEST(Saliency, UnreachedPixelsStayAtTheLargestSpread)
{
    cv::Mat lab(10, 10, CV_32FC3, cv::Scalar(0, 0, 0));
    lab(cv::Rect(2, 2, 3, 3)).setTo(cv::Scalar(60, 0, 0));
    const cv::Mat distance = saliency::minimumBarrierDistance(lab, cv::Mat::zeros(lab.size(), CV_8U));
    double lo = 0, hi = 0;
    cv::minMaxLoc(distance, &lo, &hi);
    EXPECT_FLOAT_EQ(float(lo), 60.0f);
    EXPECT_FLOAT_EQ(float(hi), 60.0f);
}

} // namespace
} // namespace zumbly::testing
