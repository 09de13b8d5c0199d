#pragma once
// How sharp a photo's edges are, for the subject cutter: the camera focuses
// on the subject, and its surroundings are often soft. Not how many edges
// there are (grass and ripples are as busy as fur) but how steep each one
// is, read by blurring the photo again by a known amount and seeing how far
// each edge's gradient falls: a sharp edge's falls a lot, a soft one's little.
#include <opencv2/core.hpp>

namespace zumbly::focus {

// The blur (Gaussian sigma, in pixels of `gray`) of each edge of `gray`
// (CV_8U) at the edge's pixels, CV_32F; `edges` (CV_8U) marks them. Edges
// no stronger than noise are not read.
struct EdgeBlur {
    cv::Mat blur;
    cv::Mat edges;
};
EdgeBlur edgeBlur(const cv::Mat& gray);

// How sharp the edges in and around each pixel are, when the photo has depth
// of field: its salient `core` (CV_8U, the working size) in focus, more of
// its edges sharp than soft, and a fair share of the photo with edges of which
// hardly any are sharp. `gray` (CV_8U) is the photo as large as it comes (up
// to the size photos are decoded at). CV_8U at the core's size: 128 where
// there are no edges, higher where sharp ones prevail, lower where soft ones
// do. Empty when nothing is out of focus or all is (everything equally sharp,
// or the subject blurred too: motion).
cv::Mat focusMap(const cv::Mat& gray, const cv::Mat& core);

} // namespace zumbly::focus
