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
// Longer side of the copy the other readings of the border are tried on.
constexpr int kTrialSide = 80;
// Definite background band along the photo's edge, as a share of its longer side.
constexpr double kBorderBand = 0.02;
// Three passes settle ordinary photos; each costs tens of milliseconds.
constexpr int kIterations = 3;
constexpr std::uint64_t kSeed = 3;
// Colours the border is summarised by.
constexpr int kBorderColours = 6;
// Colours the middle of the photo is summarised by.
constexpr int kMiddleColours = 4;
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
// In the close-up reading, a border colour this far (Lab units) from every
// colour of the photo's middle is background.
constexpr float kUnlikeMiddle = 15.0f;
// The other readings' subjects must not be most of the photo or of its edge.
constexpr double kMaxOtherKept = 0.75;
constexpr double kMaxOtherBorder = 0.4;
// The close-up reading's must also stand apart in colour from what remains,
// and score this much better than the usual reading's.
constexpr double kMinCloseUpSeparation = 0.7;
constexpr double kClearlyBetter = 1.3;
// Below this, the cut-out's colours are those of its surroundings.
constexpr double kMinSeparation = 0.25;
// Detail below this share of the photo's median marks a blurred place.
constexpr float kSoft = 0.35f;
// The focus reading's subject: at most this share of it blurred, at least
// this share of the rest, holding this share of the subject found so far,
// and this many times its size.
constexpr double kMaxSoftInside = 0.05;
constexpr double kMinSoftOutside = 0.3;
constexpr double kHeld = 0.9;
constexpr double kMuchLarger = 1.5;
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

std::vector<cv::Vec3f> clusterColours(const std::vector<cv::Vec3f>& samples, int k, cv::Mat& labels)
{
    cv::Mat data(int(samples.size()), 3, CV_32F, const_cast<cv::Vec3f*>(samples.data()));
    cv::Mat centres;
    cv::theRNG().state = kSeed;
    cv::kmeans(data, k, labels, cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 10, 1.0), 1,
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

// What the photo's edge tells about its background, read three ways; each
// reading is a set of background colours.
struct BorderReadings {
    // Border colours found mostly in the lower half do not count: a subject
    // often runs off the bottom and lower sides (a body, a pet close up),
    // unless they run along both lower sides (a table, a floor).
    std::vector<cv::Vec3f> upper;
    // Every border colour.
    std::vector<cv::Vec3f> all;
    // Only border colours unlike the middle of the photo: a subject close up
    // runs off several sides, and its colours fill the middle.
    std::vector<cv::Vec3f> unlikeMiddle;
    // Only border colours found mostly where the photo is blurred: a subject
    // in focus before a soft background, even of its own colours.
    std::vector<cv::Vec3f> blurred;
};

BorderReadings readBorder(const cv::Mat& lab, const cv::Mat& soft, int band)
{
    const int w = lab.cols, h = lab.rows;
    std::vector<cv::Vec3f> samples, middle;
    // Where each sample lies: 0 upper half, 1 lower left side, 2 lower right
    // side, 3 the rest of the bottom.
    std::vector<int> place;
    std::vector<bool> isSoft;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - 0.5 * w) / (0.2 * w), dy = (y - 0.5 * h) / (0.2 * h);
            if (dx * dx + dy * dy <= 1.0)
                middle.push_back(lab.at<cv::Vec3f>(y, x));
            if (!(y < band || x < band || x >= w - band || y >= h - band))
                continue;
            samples.push_back(lab.at<cv::Vec3f>(y, x));
            place.push_back(y < h / 2 ? 0 : x < band ? 1 : x >= w - band ? 2 : 3);
            isSoft.push_back(soft.at<uchar>(y, x) != 0);
        }
    cv::Mat labels, middleLabels;
    const std::vector<cv::Vec3f> centres = clusterColours(samples, kBorderColours, labels);
    const std::vector<cv::Vec3f> middleColours = clusterColours(middle, kMiddleColours, middleLabels);
    std::vector<std::array<int, 4>> count(centres.size(), {0, 0, 0, 0});
    std::vector<int> softCount(centres.size(), 0);
    for (int i = 0; i < labels.rows; ++i) {
        ++count[std::size_t(labels.at<int>(i))][std::size_t(place[std::size_t(i)])];
        softCount[std::size_t(labels.at<int>(i))] += isSoft[std::size_t(i)];
    }
    const double lowerSide = double(band) * (h - h / 2);
    BorderReadings r;
    for (std::size_t k = 0; k < centres.size(); ++k) {
        const std::array<int, 4>& c = count[k];
        const int total = c[0] + c[1] + c[2] + c[3];
        if (total == 0)
            continue;
        const bool surface = c[1] >= kSurfaceShare * lowerSide && c[2] >= kSurfaceShare * lowerSide;
        r.all.push_back(centres[k]);
        if (c[0] >= kUpperShare * total || surface)
            r.upper.push_back(centres[k]);
        if (distanceTo(centres[k], middleColours) > kUnlikeMiddle)
            r.unlikeMiddle.push_back(centres[k]);
        if (softCount[k] * 10 >= total * 6)
            r.blurred.push_back(centres[k]);
    }
    return r;
}

// Where the photo is blurred: little fine detail, read at four times the
// working size (a background a few photo pixels soft looks sharp once shrunk
// to the working copy), against the photo's median detail.
cv::Mat softMap(const cv::Mat& full, cv::Size workSize)
{
    const double scale = std::min(1.0, 4.0 * workSize.width / full.cols);
    cv::Mat gray, big, detail, small;
    // Grey first: shrinking one channel instead of four.
    cv::cvtColor(full, gray, cv::COLOR_RGBA2GRAY);
    cv::resize(gray, big, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::Laplacian(big, detail, CV_32F);
    detail = cv::abs(detail);
    cv::resize(detail, small, workSize, 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(5, 5), 0);
    std::vector<float> values(small.begin<float>(), small.end<float>());
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    const float median = values[values.size() / 2];
    return small < kSoft * median;
}

// How far each pixel's colour lies from the background colours. A mild
// centre bias breaks ties toward where photographers put subjects.
cv::Mat contrastMap(const cv::Mat& lab, const std::vector<cv::Vec3f>& background)
{
    const int w = lab.cols, h = lab.rows;
    cv::Mat contrast(lab.size(), CV_32F);
    const double sx = 0.45 * w, sy = 0.45 * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - 0.5 * w) / sx, dy = (y - 0.5 * h) / sy;
            contrast.at<float>(y, x)
                = distanceTo(lab.at<cv::Vec3f>(y, x), background) * float(0.5 + 0.5 * std::exp(-0.5 * (dx * dx + dy * dy)));
        }
    return contrast;
}

// GrabCut's starting labels: pixels standing out from the background colours
// are probably subject, the most striking of them surely; the rest probably
// background, and border pixels that look like background surely so.
cv::Mat seedMask(const cv::Mat& contrast, int band)
{
    double top = 0;
    cv::minMaxLoc(contrast, nullptr, &top);
    cv::Mat scaled;
    contrast.convertTo(scaled, CV_8U, top > 0 ? 255.0 / top : 0.0);
    cv::Mat standsOut;
    const double cut = cv::threshold(scaled, standsOut, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::Mat mask(contrast.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
    const int ring = band * 3;
    cv::Mat inner(contrast.size(), CV_8U, cv::Scalar(0));
    inner(cv::Rect(ring, ring, contrast.cols - 2 * ring, contrast.rows - 2 * ring)).setTo(255);
    mask.setTo(cv::GC_PR_FGD, standsOut | (inner & (scaled > cut * kLikeBorder)));
    mask.setTo(cv::GC_FGD, scaled > std::max(cut * 1.6, 160.0));
    cv::Mat edge(contrast.size(), CV_8U, cv::Scalar(255));
    edge(cv::Rect(band, band, contrast.cols - 2 * band, contrast.rows - 2 * band)).setTo(0);
    mask.setTo(cv::GC_BGD, edge & (scaled <= cut));
    return mask;
}

// GrabCut from `seeds`, cleaned up: the subject's main regions, holes filled.
// `side` below the working copy's runs GrabCut on a smaller copy still: its
// cost grows faster than the pixel count, and the other readings only need
// to be told apart.
cv::Mat segment(const cv::Mat& bgr, cv::Mat seeds, int side = kWorkSide)
{
    cv::Mat image = bgr;
    const double scale = double(side) / std::max(bgr.cols, bgr.rows);
    if (scale < 1) {
        const cv::Size size(int(std::round(bgr.cols * scale)), int(std::round(bgr.rows * scale)));
        cv::resize(bgr, image, size, 0, 0, cv::INTER_AREA);
        cv::resize(seeds, seeds, size, 0, 0, cv::INTER_NEAREST);
    }
    cv::Mat bgModel, fgModel;
    try {
        // GrabCut seeds its colour models from OpenCV's per-thread random
        // generator: fix it so a photo always gives the same sprite.
        cv::theRNG().state = kSeed;
        cv::grabCut(image, seeds, cv::Rect(), bgModel, fgModel, kIterations, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception&) {
        return cv::Mat::zeros(bgr.size(), CV_8U);
    }
    cv::Mat subject = (seeds == cv::GC_FGD) | (seeds == cv::GC_PR_FGD);
    if (scale < 1) {
        cv::resize(subject, subject, bgr.size(), 0, 0, cv::INTER_LINEAR);
        subject = subject > 127;
    }
    const cv::Mat round3 = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::morphologyEx(subject, subject, cv::MORPH_OPEN, round3);
    cv::morphologyEx(subject, subject, cv::MORPH_CLOSE, round3);
    return fillHoles(keepMainRegions(subject));
}

// What a candidate cut-out is judged by.
struct Judgement {
    double kept = 0;       // share of the photo
    double separation = 0; // how little the colours inside and outside overlap, 0..1
    double edge = 0;       // gradient along the outline against the photo's mean
    double border = 0;     // share of the ring along the photo's edge covered
    double softIn = 0;     // share of it that is blurred
    double softOut = 0;    // share of the rest that is blurred
    // Distinct from its surroundings, outlined by the photo's own edges, and
    // the larger the better: a whole object beats its most striking part.
    double score() const { return separation * edge * std::cbrt(kept); }
};

int colourBin(const cv::Vec3f& c)
{
    const auto bin = [](float v, float lo, float step) { return std::clamp(int((v - lo) / step), 0, 7); };
    return bin(c[0], 0.0f, 12.5f) * 64 + bin(c[1], -48.0f, 12.0f) * 8 + bin(c[2], -48.0f, 12.0f);
}

// Measures a candidate against the photo: its colour bins, the gradient of
// its lightness, and the width of the ring along its edge.
struct Judge {
    cv::Mat bins;
    cv::Mat gradient;
    cv::Mat soft;
    double meanGradient = 0;
    int ring = 0;

    Judge(const cv::Mat& lab, const cv::Mat& soft, int band) : soft(soft), ring(2 * band)
    {
        bins.create(lab.size(), CV_16S);
        for (int y = 0; y < lab.rows; ++y)
            for (int x = 0; x < lab.cols; ++x)
                bins.at<short>(y, x) = short(colourBin(lab.at<cv::Vec3f>(y, x)));
        cv::Mat lightness, dx, dy;
        cv::extractChannel(lab, lightness, 0);
        cv::Sobel(lightness, dx, CV_32F, 1, 0);
        cv::Sobel(lightness, dy, CV_32F, 0, 1);
        cv::magnitude(dx, dy, gradient);
        meanGradient = std::max(1e-6, cv::mean(gradient)[0]);
    }

    Judgement operator()(const cv::Mat& mask) const
    {
        Judgement j;
        const int w = mask.cols, h = mask.rows;
        std::vector<double> in(512, 0.0), out(512, 0.0);
        double nIn = 0, edgeSum = 0, edgeN = 0, ringIn = 0, ringN = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool m = mask.at<uchar>(y, x) != 0;
                (m ? in : out)[std::size_t(bins.at<short>(y, x))] += 1;
                nIn += m;
                if (x < ring || y < ring || x >= w - ring || y >= h - ring) {
                    ringN += 1;
                    ringIn += m;
                }
                if (m && x > 0 && y > 0 && x < w - 1 && y < h - 1
                    && (!mask.at<uchar>(y, x - 1) || !mask.at<uchar>(y, x + 1) || !mask.at<uchar>(y - 1, x)
                        || !mask.at<uchar>(y + 1, x))) {
                    edgeSum += gradient.at<float>(y, x);
                    edgeN += 1;
                }
            }
        const double nOut = double(w) * h - nIn;
        j.kept = nIn / (double(w) * h);
        if (nIn == 0 || nOut == 0)
            return j;
        double overlap = 0;
        for (std::size_t i = 0; i < in.size(); ++i)
            overlap += std::min(in[i] / nIn, out[i] / nOut);
        j.separation = 1 - overlap;
        j.edge = edgeN > 0 ? edgeSum / edgeN / meanGradient : 0;
        j.border = ringIn / ringN;
        const double softIn = cv::countNonZero(mask & soft);
        j.softIn = softIn / nIn;
        j.softOut = (cv::countNonZero(soft) - softIn) / nOut;
        return j;
    }
};

// Whether a focus reading's subject could replace `chosen` at all, known
// before running GrabCut for it: it would have to be kMuchLarger times the
// size and still plausible, and hold kHeld of `chosen` while at most
// kMaxSoftInside of it is blurred, so `chosen`'s blurred part must almost all
// fit in the share it may leave out.
bool focusCouldReplace(const Judgement& chosen)
{
    return chosen.kept * kMuchLarger <= kMaxOtherKept
        && chosen.kept * (chosen.softIn - (1 - kHeld)) <= kMaxSoftInside * kMaxOtherKept;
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

    const double scale = std::min(1.0, double(kWorkSide) / std::max(rgba.width(), rgba.height()));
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
    const cv::Mat soft = softMap(full, workSize);
    const BorderReadings readings = readBorder(lab, soft, band);
    const Judge judge(lab, soft, band);

    // The usual reading first. The close-up reading replaces it only when
    // its subject is plausible (not most of the photo or of its edge, apart
    // in colour from what remains) and clearly better. The focus reading
    // replaces either when its subject is sharp, what it leaves is largely
    // blurred, and it holds the subject found so far and much more: the
    // whole cat's face rather than its eyes and nose, of the same colours as
    // the room behind.
    cv::Mat subject = segment(bgr, seedMask(contrastMap(lab, readings.upper), band));
    Judgement chosen = judge(subject);
    const auto differs = [&readings](const std::vector<cv::Vec3f>& reading) {
        return !reading.empty() && reading.size() < readings.all.size() && reading != readings.upper;
    };
    const auto plausible = [](const Judgement& j) { return j.kept <= kMaxOtherKept && j.border <= kMaxOtherBorder; };
    if (differs(readings.unlikeMiddle)) {
        cv::Mat closeUp = segment(bgr, seedMask(contrastMap(lab, readings.unlikeMiddle), band), kTrialSide);
        const Judgement j = judge(closeUp);
        if (plausible(j) && j.separation >= kMinCloseUpSeparation && j.score() > kClearlyBetter * chosen.score()) {
            subject = closeUp;
            chosen = j;
        }
    }
    if (differs(readings.blurred) && readings.blurred != readings.unlikeMiddle && focusCouldReplace(chosen)) {
        cv::Mat inFocus = segment(bgr, seedMask(contrastMap(lab, readings.blurred), band), kTrialSide);
        const Judgement j = judge(inFocus);
        const double held = cv::countNonZero(inFocus & subject) / std::max(1.0, double(cv::countNonZero(subject)));
        if (plausible(j) && j.softIn <= kMaxSoftInside && j.softOut >= kMinSoftOutside && held >= kHeld
            && j.kept >= kMuchLarger * chosen.kept) {
            subject = inFocus;
            chosen = j;
        }
    }
    // A textured surface (a brick wall, gravel) gives a cut-out whose colours
    // are those of everything around it.
    if (chosen.kept < kMinKept || chosen.kept > kMaxKept || chosen.separation < kMinSeparation)
        return {};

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
    const QImage mask = subjectMask(photo);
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
