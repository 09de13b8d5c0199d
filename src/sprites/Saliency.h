#pragma once
// Salient-object cues on a small image, for the subject cutter: how hard it
// is to reach each pixel from the background without crossing a change of
// colour (minimum barrier distance), and how unlike the background's colours
// each pixel is, judged side by side so one side the subject runs off does
// not spoil the rest (backgroundness).
#include <opencv2/core.hpp>

#include <vector>

namespace zumbly::saliency {

// The minimum barrier distance of each pixel of `lab` (CV_32FC3) from the
// non-zero pixels of `seeds` (CV_8U, same size): over all paths from a seed,
// the smallest spread (highest minus lowest value met) of each channel,
// summed over the channels. Approximated by raster scans, as fast MBD does.
// CV_32F; pixels no path reaches from a seed stay at the largest spread.
cv::Mat minimumBarrierDistance(const cv::Mat& lab, const cv::Mat& seeds);

// How unlike each pixel is to the colours of each group of background
// pixels (Mahalanobis distance to the group's mean and covariance), each
// group's map scaled to 0..1, summed without the largest: a group that is
// in fact the subject does not make the subject look like background. CV_32F.
cv::Mat backgroundness(const cv::Mat& lab, const std::vector<cv::Mat>& groups);

// `map` scaled to 0..1 (CV_32F); all zero when it is flat.
cv::Mat normalised(const cv::Mat& map);

} // namespace zumbly::saliency
