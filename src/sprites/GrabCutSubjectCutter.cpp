#include "sprites/GrabCutSubjectCutter.h"

#include "sprites/Focus.h"
#include "sprites/Saliency.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace zumbly {

namespace {

// Band along the photo's edge read as its border, as a share of the longer side.
constexpr double kBorderBand = 0.03;
// Each side of the border is read in this many pieces.
constexpr int kPiecesPerSide = 4;
// Three passes settle ordinary photos.
constexpr int kIterations = 3;
constexpr std::uint64_t kSeed = 3;
// Colours the salient core and the upper part of the border are summarised by.
constexpr int kCoreColours = 4;
constexpr int kUpperColours = 6;
// Half a piece's pixels within this distance (Lab units) of a set of
// colours make it a piece of those colours.
constexpr float kNearCore = 20.0f;
constexpr float kNearUpper = 25.0f;
constexpr double kMostOfPiece = 0.5;
// The subject runs off a piece only when something at least faintly salient
// (this share of the cut between salient and not) comes within kReach band
// widths of it: the subject's colours along an edge nothing salient
// reaches are a background of them (a lawn of a grey coat's greys).
constexpr double kFaint = 0.3;
constexpr int kReach = 3;
// A piece of border is blurred when its detail is below this share of the
// salient core's.
constexpr double kBlurredPiece = 0.35;
// The subject fills the frame when nothing along the edge is blurred and the
// edge is typically this many times busier than the subject's core: fur,
// foliage or hair all round a face.
constexpr double kBusyEdge = 2.0;
// The core's colours along most of the edge tell nothing about where the
// subject runs off it (a table of the saucer's colours), unless at least
// kSoftEdge of the edge is blurred: a close-up before a soft background.
constexpr double kMostOfEdge = 0.5;
constexpr double kSoftEdge = 0.25;
// A photo with fewer strong edges than this share of its pixels is flat.
constexpr double kMinEdgeShare = 0.004;
constexpr float kStrongEdge = 48.0f;
// Detail (mean absolute Laplacian, grey levels) a subject is taken to have at least.
constexpr double kLeastDetail = 1.0;
// Detail below this share of the photo's median marks a blurred place.
constexpr float kSoft = 0.35f;
// Blurred places are half as salient: subjects are what the camera focused on.
constexpr float kSoftSalience = 0.5f;
// Weight of the colour contrast with the background against the barrier
// distance from it.
constexpr float kBackgroundnessWeight = 0.5f;
// Saliency above this share of the cut between salient and not marks the
// box the subject is in; above kSurely times the cut (and kSurelyLevel of
// 255) it is surely subject.
constexpr double kProbably = 0.6;
constexpr double kSurely = 1.6;
constexpr double kSurelyLevel = 160.0;
// The narrower box: around saliency above this share of the cut, tried when
// at most kMuchSmaller of the wider one, and taken when its cut-out scores
// kClearlyBetter.
constexpr double kClearly = 1.3;
constexpr double kMuchSmaller = 0.8;
constexpr double kClearlyBetter = 1.08;
// Margin of the box, as a share of its size.
constexpr double kBoxMargin = 0.1;
// Gap, in working pixels, across which pieces of the subject belong together.
constexpr int kGroupGap = 7;
// Another region is a subject too when it is about as salient as the
// largest and either at least this share of it or, for many small things
// (sweets on a table), this share of the photo: about a dozen pixels of a
// 34 px sprite, the least that still reads as a thing.
constexpr double kOtherSubjectSize = 0.3;
constexpr double kOtherSubjectShare = 0.015;
constexpr double kOtherSubjectSalience = 0.75;
// Below this, the cut-out's colours are those of its surroundings: a
// textured surface rather than a thing on it.
constexpr double kMinSeparation = 0.25;
// The salient core must stand this far (on the 0..1 saliency scale) above
// the rest; a texture has no core.
constexpr double kMinCoreContrast = 0.1;
// The subject must cover a sensible share of the photo.
constexpr double kMinKept = 0.005;
// A support runs off the bottom along at least this share of it, and the
// cut-out widens onto it by this share of the photo's width within a few rows.
constexpr double kSupportBottom = 0.3;
constexpr double kSupportRise = 0.15;
// Spread to both sides this evenly, the widening is shoulders.
constexpr double kEvenSpread = 0.5;
// Shoulders fall away outwards from the neck; a support's top is flat.
constexpr double kShoulderFall = 0.28;
// A support is this much wider than the body on it.
constexpr double kWiderBase = 1.2;
// A part of the cut-out is thin when an opening with a disc of this share of
// the body's inscribed radius takes it away; it is a support carrying the
// body from the side (a branch, a hose) when it runs off the left, right or
// bottom edge for at least kLongSupport times its own thickness and is at
// least kLeastSupport of the cut-out.
constexpr double kThin = 0.3;
constexpr double kLongSupport = 1.0;
constexpr double kLeastSupport = 0.03;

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

// CIE L*a*b* (D65) of 8-bit sRGB. OpenCV's own conversion builds its tables
// with software floating point on first use, which costs more than the whole
// cut-out at this size.
cv::Mat toLab(const cv::Mat& bgr)
{
    static const std::array<float, 256> linear = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[std::size_t(i)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    cv::Mat lab(bgr.size(), CV_32FC3);
    for (int y = 0; y < bgr.rows; ++y) {
        const cv::Vec3b* in = bgr.ptr<cv::Vec3b>(y);
        cv::Vec3f* out = lab.ptr<cv::Vec3f>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const float b = linear[in[x][0]], g = linear[in[x][1]], r = linear[in[x][2]];
            const float fx = f((0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f);
            const float fy = f(0.2126f * r + 0.7152f * g + 0.0722f * b);
            const float fz = f((0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f);
            out[x] = cv::Vec3f(116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz));
        }
    }
    return lab;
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

std::vector<cv::Vec3f> clusterColours(const std::vector<cv::Vec3f>& samples, int k)
{
    if (samples.empty())
        return {};
    cv::Mat data(int(samples.size()), 3, CV_32F, const_cast<cv::Vec3f*>(samples.data()));
    cv::Mat labels, centres;
    cv::theRNG().state = kSeed;
    cv::kmeans(data, std::min(k, data.rows), labels, cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 10, 1.0), 1,
               cv::KMEANS_PP_CENTERS, centres);
    std::vector<cv::Vec3f> out;
    for (int i = 0; i < centres.rows; ++i)
        out.push_back(centres.at<cv::Vec3f>(i));
    return out;
}

float distanceTo(const cv::Vec3f& c, const std::vector<cv::Vec3f>& set)
{
    float nearest = std::numeric_limits<float>::max();
    for (const cv::Vec3f& s : set)
        nearest = std::min(nearest, float(cv::norm(c - s)));
    return nearest;
}

// Fine detail of the photo at the working size, read at `reading` times that
// size (a background a few photo pixels soft looks sharp once shrunk to the
// working copy).
constexpr double kDetailReading = 4.0;

cv::Mat detailMap(const cv::Mat& gray, cv::Size workSize, double reading = kDetailReading)
{
    const double scale = std::min(1.0, reading * workSize.width / gray.cols);
    cv::Mat big, detail, small;
    cv::resize(gray, big, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::Laplacian(big, detail, CV_32F);
    detail = cv::abs(detail);
    cv::resize(detail, small, workSize, 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(5, 5), 0);
    return small;
}

float median(const cv::Mat& values, const cv::Mat& where = {})
{
    std::vector<float> v;
    for (int y = 0; y < values.rows; ++y)
        for (int x = 0; x < values.cols; ++x)
            if (where.empty() || where.at<uchar>(y, x))
                v.push_back(values.at<float>(y, x));
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A piece of the band along the photo's edge.
struct Piece {
    cv::Rect rect;
    int side = 0; // 0 top, 1 right, 2 bottom, 3 left
    bool soft = false;
    // Of the salient core's colours, with something salient near.
    bool likeCore = false;
    // In the lower half, of colours the upper part of the border lacks: a
    // body running off the bottom.
    bool lowerOnly = false;
    // Whether the subject runs off the photo here. Blurred, the core's
    // colours are a soft background of them, except along the bottom: there
    // they are the subject's body, out of the focus its face is in.
    bool subject() const { return (likeCore && (!soft || side == 2)) || lowerOnly; }
};

std::vector<Piece> borderPieces(cv::Size size, int band)
{
    std::vector<Piece> pieces;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < kPiecesPerSide; ++i) {
            const bool across = side % 2 == 0;
            const int length = across ? size.width : size.height;
            const int from = i * length / kPiecesPerSide, to = (i + 1) * length / kPiecesPerSide;
            Piece p;
            p.side = side;
            if (across)
                p.rect = cv::Rect(from, side == 0 ? 0 : size.height - band, to - from, band);
            else
                p.rect = cv::Rect(side == 3 ? 0 : size.width - band, from, band, to - from);
            pieces.push_back(p);
        }
    return pieces;
}

// The strip of `depth` pixels just inside a piece of the edge band.
cv::Rect stripInside(const Piece& p, int band, int depth, cv::Size size)
{
    cv::Rect strip = p.rect;
    switch (p.side) {
    case 0: strip = cv::Rect(strip.x, strip.y + band, strip.width, depth); break;
    case 1: strip = cv::Rect(strip.x - depth, strip.y, depth, strip.height); break;
    case 2: strip = cv::Rect(strip.x, strip.y - depth, strip.width, depth); break;
    default: strip = cv::Rect(strip.x + band, strip.y, depth, strip.height); break;
    }
    return strip & cv::Rect(0, 0, size.width, size.height);
}

std::vector<cv::Vec3f> coloursIn(const cv::Mat& lab, const cv::Rect& rect)
{
    std::vector<cv::Vec3f> out;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            out.push_back(lab.at<cv::Vec3f>(y, x));
    return out;
}

// Nothing along the edge blurred, and the edge typically kBusyEdge times
// busier than the salient core: fur, foliage or hair all round a face.
bool busyAllRound(const cv::Mat& detail, const cv::Mat& core, const std::vector<Piece>& pieces)
{
    const double coreDetail = std::max(kLeastDetail, double(median(detail, core)));
    cv::Mat pieceDetails(1, int(pieces.size()), CV_32F);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieceDetails.at<float>(int(i)) = median(detail(pieces[i].rect));
        if (pieceDetails.at<float>(int(i)) < kBlurredPiece * coreDetail)
            return false;
    }
    return median(pieceDetails) >= kBusyEdge * coreDetail;
}

// Saliency from the background pieces: hard to reach from them without
// crossing a change of colour, and unlike their colours. Blurred places count
// for less.
cv::Mat salience(const cv::Mat& lab, const std::vector<Piece>& background, const cv::Mat& soft)
{
    cv::Mat seeds = cv::Mat::zeros(lab.size(), CV_8U);
    std::array<cv::Mat, 4> sides;
    for (cv::Mat& s : sides)
        s = cv::Mat::zeros(lab.size(), CV_8U);
    for (const Piece& p : background) {
        seeds(p.rect).setTo(255);
        sides[std::size_t(p.side)](p.rect).setTo(255);
    }
    std::vector<cv::Mat> groups;
    for (const cv::Mat& s : sides)
        if (cv::countNonZero(s) > 0)
            groups.push_back(s);
    cv::Mat map = saliency::normalised(saliency::minimumBarrierDistance(lab, seeds))
        + kBackgroundnessWeight * saliency::backgroundness(lab, groups);
    map.setTo(0, seeds);
    cv::Mat weight(lab.size(), CV_32F, cv::Scalar(1.0f));
    weight.setTo(kSoftSalience, soft);
    return saliency::normalised(map.mul(weight));
}

// Keeps the photo's subjects: the largest region, and any other about as
// salient and of a fair size beside it or in the photo (two cats stay two
// cats, scattered sweets stay sweets); pieces a few pixels apart
// (a head above a collar) count as one region. Stray bits of background and
// labels beside the subject go.
cv::Mat keepSubjects(const cv::Mat& mask, const cv::Mat& salient)
{
    cv::Mat grouped, labels, stats, centroids;
    cv::dilate(mask, grouped, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(kGroupGap, kGroupGap)));
    const int count = cv::connectedComponentsWithStats(grouped, labels, stats, centroids, 8, CV_32S);
    std::vector<double> area(std::size_t(count), 0.0), salience(std::size_t(count), 0.0);
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            if (mask.at<uchar>(y, x)) {
                const auto i = std::size_t(labels.at<int>(y, x));
                area[i] += 1;
                salience[i] += salient.at<float>(y, x);
            }
    std::size_t main = 0;
    for (std::size_t i = 1; i < area.size(); ++i)
        if (main == 0 || area[i] > area[main])
            main = i;
    cv::Mat kept = cv::Mat::zeros(mask.size(), CV_8U);
    if (main == 0 || area[main] == 0)
        return kept;
    const double mainSalience = salience[main] / area[main];
    for (std::size_t i = 1; i < area.size(); ++i)
        if (i == main
            || ((area[i] >= kOtherSubjectSize * area[main] || area[i] >= kOtherSubjectShare * double(mask.total()))
                && salience[i] / area[i] >= kOtherSubjectSalience * mainSalience))
            kept.setTo(255, labels == int(i));
    return kept & mask;
}

// GrabCut's starting labels from the saliency map: outside a box around the
// salient pixels (widened to the pieces of edge the subject runs off) surely
// background, inside it probably subject, the most salient pixels surely; the
// background pieces surely background where they are not salient.
cv::Mat seedMask(const cv::Mat& salient, const std::vector<Piece>& pieces, double boxLevel, cv::Rect* boxOut = nullptr)
{
    cv::Mat scaled, standsOut;
    salient.convertTo(scaled, CV_8U, 255.0);
    const double cut = cv::threshold(scaled, standsOut, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::Rect box = cv::boundingRect(keepSubjects(scaled > cut * boxLevel, salient));
    const int mx = int(box.width * kBoxMargin) + 1, my = int(box.height * kBoxMargin) + 1;
    box = cv::Rect(box.x - mx, box.y - my, box.width + 2 * mx, box.height + 2 * my) & cv::Rect(0, 0, scaled.cols, scaled.rows);
    for (const Piece& p : pieces)
        if (p.subject())
            box |= p.rect;
    if (boxOut)
        *boxOut = box;
    cv::Mat mask(salient.size(), CV_8U, cv::Scalar(cv::GC_BGD));
    mask(box).setTo(cv::GC_PR_FGD);
    mask.setTo(cv::GC_FGD, scaled > std::max(cut * kSurely, kSurelyLevel));
    for (const Piece& p : pieces)
        if (!p.subject())
            mask(p.rect).setTo(cv::GC_BGD, scaled(p.rect) <= cut);
    return mask;
}

// GrabCut of `image` (three 8-bit channels, colour or what stands for it)
// from the starting labels `seeds`, which it leaves as it finished, cleaned
// up: the subjects, holes filled.
cv::Mat segment(const cv::Mat& image, cv::Mat& seeds, const cv::Mat& salient)
{
    cv::Mat bgModel, fgModel;
    try {
        // GrabCut seeds its colour models from OpenCV's per-thread random
        // generator: fix it so a photo always gives the same sprite.
        cv::theRNG().state = kSeed;
        cv::grabCut(image, seeds, cv::Rect(), bgModel, fgModel, kIterations, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception&) {
        return cv::Mat::zeros(image.size(), CV_8U);
    }
    cv::Mat subject = (seeds == cv::GC_FGD) | (seeds == cv::GC_PR_FGD);
    const cv::Mat round3 = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::morphologyEx(subject, subject, cv::MORPH_OPEN, round3);
    cv::morphologyEx(subject, subject, cv::MORPH_CLOSE, round3);
    return fillHoles(keepSubjects(subject, salient));
}

// What the subject stands or sits on (a box, the ground, a branch) is in its
// plane and often as salient, but it lies under it, runs off the bottom, and
// is wider than everything above it, reached by a sudden widening: a flat top.
// Below that widening the subject carries on straight down in the columns
// it fills just above it; what spreads sideways beyond them, mostly to one
// side, is the support (a post of it beside the body stays with the body).
// A portrait's shoulders spread to both sides alike or fall away from the
// neck, and stay.
cv::Mat withoutSupport(const cv::Mat& subject)
{
    const int h = subject.rows, w = subject.cols;
    if (cv::countNonZero(subject.row(h - 1)) < kSupportBottom * w)
        return subject;
    std::vector<double> width(std::size_t(h), 0.0);
    int top = h;
    for (int y = 0; y < h; ++y) {
        width[std::size_t(y)] = cv::countNonZero(subject.row(y)) / double(w);
        if (width[std::size_t(y)] > 0)
            top = std::min(top, y);
    }
    if (top >= h)
        return subject;
    const int d = std::max(2, h / 30);
    double best = 0;
    int at = -1;
    std::vector<double> above(std::size_t(h), 0.0), below(std::size_t(h), 1.0);
    for (int y = top + 1; y < h; ++y)
        above[std::size_t(y)] = std::max(above[std::size_t(y - 1)], width[std::size_t(y - 1)]);
    below[std::size_t(h - 1)] = width[std::size_t(h - 1)];
    for (int y = h - 2; y >= 0; --y)
        below[std::size_t(y)] = std::min(below[std::size_t(y + 1)], width[std::size_t(y)]);
    for (int y = top + (h - top) / 3; y + d < h; ++y) {
        const int from = std::max(top, y - d);
        const double rise = width[std::size_t(y + d)] - width[std::size_t(from)];
        if (rise > best && below[std::size_t(y + d)] > above[std::size_t(from)]) {
            best = rise;
            at = y;
        }
    }
    if (at < 0 || best < kSupportRise)
        return subject;
    // The body's columns just above the widening (legs apart leave a gap).
    const int neck = std::max(top, at - d);
    cv::Mat bodyRows;
    cv::reduce(subject.rowRange(std::max(top, neck - d), neck + 1), bodyRows, 0, cv::REDUCE_MAX);
    std::vector<cv::Point> cols;
    cv::findNonZero(bodyRows, cols);
    cv::Mat baseRows;
    cv::reduce(subject.rowRange(at + d, h), baseRows, 0, cv::REDUCE_MAX);
    std::vector<cv::Point> baseCols;
    cv::findNonZero(baseRows, baseCols);
    if (cols.empty() || baseCols.empty())
        return subject;
    const auto [bl, br] = std::minmax_element(cols.begin(), cols.end(), [](auto a, auto b) { return a.x < b.x; });
    const auto [sl, sr] = std::minmax_element(baseCols.begin(), baseCols.end(), [](auto a, auto b) { return a.x < b.x; });
    const int left = std::max(0, bl->x - d), right = std::min(w - 1, br->x + d);
    const int spreadLeft = std::max(0, left - sl->x), spreadRight = std::max(0, sr->x - right);
    if (sr->x - sl->x < kWiderBase * (right - left))
        return subject;
    if (std::min(spreadLeft, spreadRight) >= kEvenSpread * std::max(spreadLeft, spreadRight))
        return subject;
    // How far below the widening the outer half of a side's spread begins,
    // as a share of the cut-out's height: a support's top is flat, a
    // shoulder falls away outwards.
    const auto drop = [&](int from, int to, int step) {
        std::vector<int> tops;
        for (int x = from; x != to; x += step) {
            int y = neck;
            while (y < h && !subject.at<uchar>(y, x))
                ++y;
            tops.push_back(y);
        }
        if (tops.empty())
            return 0.0;
        std::vector<int> outer(tops.begin() + long(tops.size() / 2), tops.end());
        std::nth_element(outer.begin(), outer.begin() + long(outer.size() / 2), outer.end());
        return double(outer[outer.size() / 2] - at) / (h - top);
    };
    const double dropLeft = spreadLeft > 0 ? drop(left - 1, sl->x - 1, -1) : 0, dropRight = spreadRight > 0 ? drop(right + 1, sr->x + 1, 1) : 0;
    if (std::max(dropLeft, dropRight) >= kShoulderFall)
        return subject;
    cv::Mat out = subject.clone();
    cv::Mat keepCols;
    cv::dilate(bodyRows, keepCols, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * d + 1, 1)));
    for (int x = 0; x < w; ++x)
        if (!keepCols.at<uchar>(0, x))
            out(cv::Rect(x, neck, 1, h - neck)).setTo(0);
    // Pieces the cut leaves apart from the body with little of them above
    // the widening (a post of the box beside it) were joined to it only
    // through the support: they go with it. Another animal on it stays.
    const cv::Mat gap = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(kGroupGap, kGroupGap));
    cv::Mat grouped, labels;
    cv::dilate(out, grouped, gap);
    const int count = cv::connectedComponents(grouped, labels, 8, CV_32S);
    if (count < 3)
        return out;
    std::vector<int> upper(std::size_t(count), 0);
    for (int y = top; y < neck; ++y)
        for (int x = 0; x < w; ++x)
            if (out.at<uchar>(y, x))
                ++upper[std::size_t(labels.at<int>(y, x))];
    const int body = int(std::max_element(upper.begin() + 1, upper.end()) - upper.begin());
    cv::Mat before, beforeLabels;
    cv::dilate(subject, before, gap);
    cv::connectedComponents(before, beforeLabels, 8, CV_32S);
    cv::Point inBody;
    cv::minMaxLoc(labels == body, nullptr, nullptr, nullptr, &inBody);
    const cv::Mat joined = beforeLabels == beforeLabels.at<int>(inBody);
    cv::Mat loose = cv::Mat::zeros(out.size(), CV_8U);
    for (int i = 1; i < count; ++i)
        if (i != body && upper[std::size_t(i)] < kOtherSubjectSize * upper[std::size_t(body)])
            loose.setTo(255, labels == i);
    out.setTo(0, loose & joined);
    return out;
}

// The parts of the cut-out that are a branch or hose the subject rests on:
// a long band much thinner than the body it carries, running off the
// photo's left, right or bottom edge. Legs, tails, ears and arms are as thin
// but mostly end within the photo or are short; a body cut by the frame
// counts as thick where the frame cuts it (it goes on beyond). What runs off
// the top (hair, a raised head) rests on nothing.
cv::Mat thinSupports(const cv::Mat& subject)
{
    const int h = subject.rows, w = subject.cols;
    cv::Mat supports = cv::Mat::zeros(subject.size(), CV_8U);
    cv::Mat inside;
    cv::distanceTransform(subject, inside, cv::DIST_L2, cv::DIST_MASK_5);
    double body = 0;
    cv::minMaxLoc(inside, nullptr, &body);
    const int r = int(std::lround(kThin * body));
    if (r < 1)
        return supports;
    cv::Mat opened, labels;
    cv::morphologyEx(subject, opened, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1)));
    const int count = cv::connectedComponents(subject & ~opened, labels, 8, CV_32S);
    // Each thin part's thickness, its size, and how far it reaches in from
    // the edges (steps within it).
    std::vector<double> thickness(std::size_t(count), 0.0);
    std::vector<int> area(std::size_t(count), 0), depth(std::size_t(count), -1);
    cv::Mat steps(h, w, CV_32S, cv::Scalar(-1));
    std::vector<cv::Point> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = labels.at<int>(y, x);
            if (i == 0)
                continue;
            thickness[std::size_t(i)] = std::max(thickness[std::size_t(i)], 2.0 * inside.at<float>(y, x));
            ++area[std::size_t(i)];
            if (x == 0 || x == w - 1 || y == h - 1) {
                steps.at<int>(y, x) = 0;
                depth[std::size_t(i)] = 0;
                queue.emplace_back(x, y);
            }
        }
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const cv::Point p = queue[next];
        const int i = labels.at<int>(p), s = steps.at<int>(p) + 1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const cv::Point q(p.x + dx, p.y + dy);
                if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h || labels.at<int>(q) != i || steps.at<int>(q) >= 0)
                    continue;
                steps.at<int>(q) = s;
                depth[std::size_t(i)] = std::max(depth[std::size_t(i)], s);
                queue.push_back(q);
            }
    }
    const double total = cv::countNonZero(subject);
    for (int i = 1; i < count; ++i)
        if (depth[std::size_t(i)] >= kLongSupport * thickness[std::size_t(i)] && area[std::size_t(i)] >= kLeastSupport * total)
            supports.setTo(255, labels == i);
    return supports;
}

// A subject running off three or four sides of the photo is a close-up (a
// face, a head): GrabCut tends to bite into it where part of it looks like
// the background (an eye and cheek beside a soft wall). Its salient parts
// within the hull of what was found belong to it.
cv::Mat closeUpWhole(const cv::Mat& subject, const cv::Mat& salient)
{
    const int sides = (cv::countNonZero(subject.row(0)) > 0) + (cv::countNonZero(subject.row(subject.rows - 1)) > 0)
        + (cv::countNonZero(subject.col(0)) > 0) + (cv::countNonZero(subject.col(subject.cols - 1)) > 0);
    if (sides < 3)
        return subject;
    std::vector<cv::Point> points, hull;
    cv::findNonZero(subject, points);
    cv::convexHull(points, hull);
    cv::Mat inHull = cv::Mat::zeros(subject.size(), CV_8U);
    cv::fillConvexPoly(inHull, hull, 255);
    cv::Mat scaled, unused;
    salient.convertTo(scaled, CV_8U, 255.0);
    const double cut = cv::threshold(scaled, unused, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    return fillHoles(subject | (inHull & (scaled > cut * kProbably)));
}

int colourBin(const cv::Vec3f& c)
{
    const auto bin = [](float v, float lo, float step) { return std::clamp(int((v - lo) / step), 0, 7); };
    return bin(c[0], 0.0f, 12.5f) * 64 + bin(c[1], -48.0f, 12.0f) * 8 + bin(c[2], -48.0f, 12.0f);
}

// How little the colours inside and outside `mask` overlap, 0..1.
double separation(const cv::Mat& lab, const cv::Mat& mask)
{
    std::vector<double> in(512, 0.0), out(512, 0.0);
    double nIn = 0, nOut = 0;
    for (int y = 0; y < lab.rows; ++y)
        for (int x = 0; x < lab.cols; ++x) {
            const bool m = mask.at<uchar>(y, x) != 0;
            (m ? in : out)[std::size_t(colourBin(lab.at<cv::Vec3f>(y, x)))] += 1;
            (m ? nIn : nOut) += 1;
        }
    if (nIn == 0 || nOut == 0)
        return 1.0;
    double overlap = 0;
    for (std::size_t i = 0; i < in.size(); ++i)
        overlap += std::min(in[i] / nIn, out[i] / nOut);
    return 1 - overlap;
}

// A cut-out is better the more its colours differ from the rest, the more
// its outline follows the photo's own edges, and the larger it is (a whole
// object beats its most striking part).
double outlineScore(const cv::Mat& lab, const cv::Mat& mask)
{
    cv::Mat lightness, dx, dy, gradient, outline;
    cv::extractChannel(lab, lightness, 0);
    cv::Sobel(lightness, dx, CV_32F, 1, 0);
    cv::Sobel(lightness, dy, CV_32F, 0, 1);
    cv::magnitude(dx, dy, gradient);
    cv::morphologyEx(mask, outline, cv::MORPH_GRADIENT, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    const double kept = cv::countNonZero(mask) / double(mask.total());
    if (kept == 0 || cv::countNonZero(outline) == 0)
        return 0;
    const double edge = cv::mean(gradient, outline)[0] / std::max(1e-6, cv::mean(gradient)[0]);
    return separation(lab, mask) * edge * std::cbrt(kept);
}

} // namespace

QImage GrabCutSubjectCutter::subjectMask(const QImage& photo) const
{
    // The working copy is small: starting OpenCV's worker threads (a dozen)
    // costs more than they save, most of all in a one-shot --photo run.
    static const bool sequential = (cv::setNumThreads(0), true);
    (void)sequential;
    if (photo.isNull() || photo.width() < 4 || photo.height() < 4)
        return {};
    const QImage rgba = photo.convertToFormat(QImage::Format_RGBA8888);
    const cv::Mat full = wrap(rgba);
    // Grey first: shrinking one channel instead of four.
    cv::Mat gray;
    cv::cvtColor(full, gray, cv::COLOR_RGBA2GRAY);

    const double scale = std::min(1.0, double(m_workSide) / std::max(rgba.width(), rgba.height()));
    const cv::Size workSize(std::max(1, int(std::round(rgba.width() * scale))), std::max(1, int(std::round(rgba.height() * scale))));
    // Three channels shrink for three quarters of the cost of four.
    cv::Mat fullBgr, bgr;
    cv::cvtColor(full, fullBgr, cv::COLOR_RGBA2BGR);
    cv::resize(fullBgr, bgr, workSize, 0, 0, cv::INTER_AREA);
    if (isFlat(bgr))
        return {};

    const int band = std::max(2, int(std::round(kBorderBand * std::max(bgr.cols, bgr.rows))));
    if (bgr.cols <= 6 * band + 2 || bgr.rows <= 6 * band + 2)
        return {};

    cv::Mat lab = toLab(bgr);
    cv::GaussianBlur(lab, lab, cv::Size(5, 5), 0);
    const cv::Mat detail = detailMap(gray, workSize);
    const cv::Mat soft = detail < kSoft * median(detail);

    // First the whole edge is taken for background: what stands out from all
    // of it is the salient core. A texture has none.
    std::vector<Piece> pieces = borderPieces(bgr.size(), band);
    const cv::Mat first = salience(lab, pieces, soft);
    cv::Mat scaled, core;
    first.convertTo(scaled, CV_8U, 255.0);
    const double coreCut = cv::threshold(scaled, core, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    const cv::Mat faint = scaled > kFaint * coreCut;
    if (cv::countNonZero(core) == 0 || cv::mean(first, core)[0] - cv::mean(first, ~core)[0] < kMinCoreContrast)
        return {};

    // Then where the subject runs off the photo: pieces of the edge in focus
    // and of the core's colours, and pieces of the lower half whose colours
    // the upper edge lacks.
    std::vector<cv::Vec3f> coreSamples, upperSamples;
    for (int y = 0; y < lab.rows; ++y)
        for (int x = 0; x < lab.cols; ++x)
            if (core.at<uchar>(y, x))
                coreSamples.push_back(lab.at<cv::Vec3f>(y, x));
    for (const Piece& p : pieces)
        if (p.side == 0 || (p.side % 2 == 1 && p.rect.y + p.rect.height <= lab.rows / 2 + 1)) {
            const std::vector<cv::Vec3f> c = coloursIn(lab, p.rect);
            upperSamples.insert(upperSamples.end(), c.begin(), c.end());
        }
    const std::vector<cv::Vec3f> coreColours = clusterColours(coreSamples, kCoreColours);
    const std::vector<cv::Vec3f> upperColours = clusterColours(upperSamples, kUpperColours);
    // A surface (a table, a floor) runs along both lower sides.
    const std::vector<cv::Vec3f> lowerLeft = clusterColours(coloursIn(lab, pieces[4 * kPiecesPerSide - 1].rect), kCoreColours);
    const std::vector<cv::Vec3f> lowerRight = clusterColours(coloursIn(lab, pieces[2 * kPiecesPerSide - 1].rect), kCoreColours);
    // A flat subject (a painted disc) has no detail at all; blur and busyness
    // are then judged against a little.
    const double coreDetail = std::max(kLeastDetail, double(median(detail, core)));
    int softPieces = 0, likeCorePieces = 0;
    for (Piece& p : pieces) {
        int like = 0, likeUpper = 0, likeSurface = 0;
        for (const cv::Vec3f& c : coloursIn(lab, p.rect)) {
            like += distanceTo(c, coreColours) < kNearCore;
            likeUpper += distanceTo(c, upperColours) < kNearUpper;
            likeSurface += distanceTo(c, lowerLeft) < kNearCore && distanceTo(c, lowerRight) < kNearCore;
        }
        const double most = kMostOfPiece * double(p.rect.area());
        const double pieceDetail = median(detail(p.rect));
        const bool lower = p.side == 2 || (p.side % 2 == 1 && p.rect.y >= lab.rows / 2 - 1);
        p.likeCore = like >= most && cv::countNonZero(faint(stripInside(p, band, kReach * band, lab.size()))) > 0;
        p.lowerOnly = lower && likeUpper < most && likeSurface < most;
        p.soft = pieceDetail < kBlurredPiece * coreDetail;
        softPieces += p.soft;
        likeCorePieces += p.likeCore;
    }
    const double n = double(pieces.size());
    if (likeCorePieces > kMostOfEdge * n && softPieces < kSoftEdge * n)
        for (Piece& p : pieces)
            p.likeCore = false;
    std::vector<Piece> background;
    for (const Piece& p : pieces)
        if (!p.subject())
            background.push_back(p);

    // How busy the edge looks against the subject depends on the scale it is
    // read at (a coat finer than the grass around it looks smooth once
    // shrunk): the frame is filled only when a reading at twice the
    // resolution agrees.
    cv::Mat subject;
    if (background.empty()
        || (busyAllRound(detail, core, pieces) && busyAllRound(detailMap(gray, workSize, 2 * kDetailReading), core, pieces))) {
        // The subject fills the frame: the sprite is the photo as it is.
        subject = cv::Mat(bgr.size(), CV_8U, cv::Scalar(255));
    } else {
        const cv::Mat salient = background.size() == pieces.size() ? first : salience(lab, background, soft);
        // With depth of field, how sharp a place is tells subject from
        // surroundings better than how light it is: a head of dark hair
        // before a soft crowd as dark, a kitten before a soft garden.
        cv::Mat image = bgr;
        const cv::Mat sharp = focus::focusMap(gray, core);
        if (!sharp.empty()) {
            cv::Mat ycc;
            cv::cvtColor(bgr, ycc, cv::COLOR_BGR2YCrCb);
            cv::Mat channels[3];
            cv::split(ycc, channels);
            channels[0] = sharp;
            cv::merge(channels, 3, image);
        }
        // The box around all that is fairly salient, and, when it is much
        // smaller, the one around what is clearly salient: bright lights
        // around a rocket widen the first to the whole sky.
        cv::Rect wide, narrow;
        cv::Mat labels = seedMask(salient, pieces, kProbably, &wide);
        subject = segment(image, labels, salient);
        cv::Mat narrowLabels = seedMask(salient, pieces, kClearly, &narrow);
        if (narrow.area() < kMuchSmaller * wide.area()) {
            const cv::Mat other = segment(image, narrowLabels, salient);
            if (outlineScore(lab, other) > kClearlyBetter * outlineScore(lab, subject)) {
                subject = other;
                labels = narrowLabels;
            }
        }
        subject = withoutSupport(subject);
        // Where a thin support meets the body it is as thick as the body's
        // edge, and a tail of the body's colours may run off the photo too:
        // the support becomes probably background and GrabCut runs again from
        // the labels it finished with (its colour models learnt afresh from
        // them), deciding by colour what goes with it.
        const cv::Mat thin = thinSupports(subject);
        if (cv::countNonZero(thin) > 0) {
            labels.setTo(cv::GC_PR_BGD, thin);
            subject = withoutSupport(segment(image, labels, salient));
        }
        subject = closeUpWhole(keepSubjects(subject, salient), salient);
        const double kept = cv::countNonZero(subject) / double(subject.total());
        if (kept < kMinKept || separation(lab, subject) < kMinSeparation)
            return {};
    }

    // Back to the photo's size; the soft edge becomes partial alpha.
    cv::Mat alpha;
    cv::resize(subject, alpha, full.size(), 0, 0, cv::INTER_LINEAR);
    QImage mask(alpha.cols, alpha.rows, QImage::Format_Grayscale8);
    for (int y = 0; y < alpha.rows; ++y)
        std::copy_n(alpha.ptr<uchar>(y), alpha.cols, mask.scanLine(y));
    return mask;
}

std::optional<QImage> GrabCutSubjectCutter::cutOut(const QImage& photo) const
{
    return masked(photo, subjectMask(photo));
}

std::optional<QImage> GrabCutSubjectCutter::masked(const QImage& photo, const QImage& mask)
{
    if (mask.isNull())
        return std::nullopt;
    const QImage rgba = photo.convertToFormat(QImage::Format_RGBA8888);
    const cv::Mat alpha(mask.height(), mask.width(), CV_8U, const_cast<uchar*>(mask.constBits()),
                        static_cast<std::size_t>(mask.bytesPerLine()));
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
