/*
 * Tests two focus readings on grey images whose blur is known. focus::edgeBlur gives an edge mask
 * and a per-pixel float blur, and the tests read the blur only where the mask is set.
 * focus::focusMap takes a photo and a small subject mask and gives a map of that mask's size, or
 * an empty map for a photo that is sharp all over or soft all over. Every scene comes from a fixed
 * seed, so each run sees the same pixels.
 */
#include "sprites/Focus.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zumbly::testing {
namespace {

// A dark-to-light step across the middle of a 200 x 100 grey image, blurred
// by `sigma` pixels (none at 0).
cv::Mat step(double sigma)
{
    cv::Mat gray(100, 200, CV_8U, cv::Scalar(40));
    // Columns 100 to 199 become 200, so the one edge is a jump of 160 greys at column 100, down
    // all 100 rows.
    gray.colRange(100, 200).setTo(200);
    if (sigma > 0)
        cv::GaussianBlur(gray, gray, cv::Size(0, 0), sigma);
    return gray;
}

// Takes the median of the blur readings at edge pixels only, reading edges as 8-bit and blur as
// float, so the two must be the same size. Returns -1 when no edge is found; that is below every
// case's lower bound, so the case fails.
float medianBlurAtEdges(const focus::EdgeBlur& read)
{
    std::vector<float> values;
    for (int y = 0; y < read.edges.rows; ++y)
        for (int x = 0; x < read.edges.cols; ++x)
            if (read.edges.at<uchar>(y, x))
                values.push_back(read.blur.at<float>(y, x));
    if (values.empty())
        return -1;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The reading adds the pixel grid's own blur, about 0.8 pixels.
TEST(Focus, ReadsHowBlurredAnEdgeIs)
{
    const struct {
        double sigma;
        float low, high;
    } cases[] = {{0, 0.6f, 0.95f}, {1, 1.1f, 1.45f}, {2, 1.9f, 2.4f}, {3, 2.6f, 3.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sigma);
        const float blur = medianBlurAtEdges(focus::edgeBlur(step(c.sigma)));
        EXPECT_GE(blur, c.low);
        EXPECT_LE(blur, c.high);
    }
}

TEST(Focus, NoiseIsNoEdge)
{
    cv::Mat gray(100, 200, CV_8U);
    cv::randu(gray, 118, 138);
    EXPECT_EQ(cv::countNonZero(focus::edgeBlur(gray).edges), 0);
}

// Blotches of two greys over 800 x 600, blurred by `background` pixels, and
// in the middle a sharp disc of coarse fur in the same greys.
cv::Mat scene(double background)
{
    std::uint32_t state = 2024;
    // Each call steps a seeded 32-bit generator and takes its upper bits modulo n, so the 400
    // blotches land in the same places on every run.
    const auto next = [&state](int n) { return int((state = state * 1664525u + 1013904223u) >> 16) % n; };
    cv::Mat gray(600, 800, CV_8U, cv::Scalar(90));
    for (int i = 0; i < 400; ++i)
        cv::circle(gray, {next(800), next(600)}, 10 + next(30), cv::Scalar(next(2) ? 60 : 170), cv::FILLED);
    if (background > 0)
        cv::GaussianBlur(gray, gray, cv::Size(0, 0), background);
    cv::Mat fur(600, 800, CV_8U);
    for (int y = 0; y < fur.rows; ++y)
        for (int x = 0; x < fur.cols; ++x)
            fur.at<uchar>(y, x) = ((x / 8 + y / 12 + next(2)) % 2) ? 60 : 170;
    cv::Mat disc = cv::Mat::zeros(gray.size(), CV_8U);
    cv::circle(disc, {400, 300}, 170, cv::Scalar(255), cv::FILLED);
    // The fur is copied only inside the disc, so the disc keeps its sharp cells even when the
    // blotches around it have been blurred.
    fur.copyTo(gray, disc);
    return gray;
}

cv::Mat blurred(const cv::Mat& gray, double sigma)
{
    cv::Mat out;
    cv::GaussianBlur(gray, out, cv::Size(0, 0), sigma);
    return out;
}

cv::Mat core()
{
    cv::Mat c = cv::Mat::zeros(84, 112, CV_8U);
    cv::circle(c, {56, 42}, 20, cv::Scalar(255), cv::FILLED);
    return c;
}

TEST(Focus, MapsOnlyPhotosWithDepthOfField)
{
    const cv::Mat map = focus::focusMap(scene(3), core());
    ASSERT_FALSE(map.empty());
    ASSERT_EQ(map.size(), core().size());
    const cv::Mat subject = core();
    EXPECT_GT(cv::mean(map, subject)[0], 128 + 20);
    cv::Mat corners = cv::Mat::zeros(map.size(), CV_8U);
    for (const cv::Rect r : {cv::Rect(0, 0, 20, 20), cv::Rect(92, 64, 20, 20)})
        corners(r).setTo(255);
    EXPECT_LT(cv::mean(map, corners)[0], 128);

    const struct {
        const char* name;
        cv::Mat photo;
    } none[] = {{"all sharp", scene(0)}, {"all soft (the subject moved)", blurred(scene(0), 3)}};
    for (const auto& c : none)
        EXPECT_TRUE(focus::focusMap(c.photo, core()).empty()) << c.name;
}

} // namespace
} // namespace zumbly::testing
