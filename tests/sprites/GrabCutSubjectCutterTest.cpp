/*
 * Drives GrabCutSubjectCutter with photos painted in code, each with a known subject box, and
 * checks both of its results. cutOut gives an optional image cropped to the subject, whose alpha
 * marks the subject. subjectMask gives a mask that the tests read as one byte per pixel at the
 * photo's size. Flat, tiny or null photos must give no cut-out. Other cases check the cut-out's
 * size and a few alpha values, or compare the mask's bounding box with the subject's within a
 * stated slack. Textured scenes come from fixed-seed generators, so each photo is the same on
 * every run, and the determinism test depends on this.
 */
#include "sprites/GrabCutSubjectCutter.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <thread>

using zumbly::GrabCutSubjectCutter;

namespace {

// Every painted photo starts on the same flat warm grey, with antialiased shapes and no outlines,
// so the only edges are the ones the draw call makes.
QImage paint(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(QColor(200, 196, 188));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    draw(p);
    return image;
}

// Grass in tufts a few pixels wide all round an animal whose coat is finer
// still: at a coarse reading the coat looks smooth and the grass far busier.
QImage meadow()
{
    QImage image(800, 600, QImage::Format_RGBA8888);
    std::uint32_t state = 777;
    // Steps a seeded 32-bit generator and keeps its top 6 bits, giving 0 to 63, so the grass is
    // the same on every run.
    const auto next = [&state] { return int((state = state * 1664525u + 1013904223u) >> 26); };
    constexpr int kTuft = 5;
    for (int y = 0; y < 600; y += kTuft)
        for (int x = 0; x < 800; x += kTuft) {
            // Each 5 x 5 tuft gets one offset, in steps of 3 from -96 to 93, so neighbouring tufts
            // can differ by up to 189 levels in red and green.
            const int d = next() * 3 - 96;
            for (int j = y; j < y + kTuft; ++j)
                for (int i = x; i < x + kTuft; ++i)
                    image.setPixelColor(i, j, QColor(std::clamp(110 + d, 0, 255), std::clamp(130 + d, 0, 255), std::clamp(60 + d / 2, 0, 255)));
        }
    QPainterPath body;
    body.addEllipse(QRectF(200, 180, 400, 240));
    for (int y = 180; y < 420; ++y)
        for (int x = 200; x < 600; ++x)
            if (body.contains(QPointF(x + 0.5, y + 0.5))) {
                // Alternating +14 and -14 on a one-pixel checkerboard makes the coat's texture
                // finer than the five-pixel tufts.
                const int d = (x + y) % 2 ? 14 : -14;
                image.setPixelColor(x, y, QColor(170 + d, 110 + d, 60 + d));
            }
    return image;
}

} // namespace

TEST(GrabCutSubjectCutter, FlatOrTinyPhotosHaveNoSubject)
{
    // In each case no region stands apart from the rest of the frame, or there are too few pixels
    // to hold a subject; the null image covers input with no pixels at all.
    const struct {
        const char* name;
        QImage photo;
    } cases[] = {
        {"one colour", paint(800, 600, [](QPainter&) {})},
        {"linear gradient", paint(800, 600, [](QPainter& p) {
             QLinearGradient g(0, 0, 800, 600);
             g.setColorAt(0, QColor(10, 30, 90));
             g.setColorAt(1, QColor(250, 220, 160));
             p.fillRect(0, 0, 800, 600, g);
         })},
        {"radial gradient", paint(800, 600, [](QPainter& p) {
             QRadialGradient g(400, 300, 400);
             g.setColorAt(0, Qt::white);
             g.setColorAt(1, QColor(40, 40, 60));
             p.fillRect(0, 0, 800, 600, g);
         })},
        {"1 x 1", paint(1, 1, [](QPainter&) {})},
        {"3 x 3", paint(3, 3, [](QPainter& p) { p.fillRect(1, 1, 1, 1, Qt::red); })},
        {"null", QImage()},
    };
    const GrabCutSubjectCutter cutter;
    for (const auto& c : cases)
        EXPECT_FALSE(cutter.cutOut(c.photo)) << c.name;
}

TEST(GrabCutSubjectCutter, CutsOutTheSubjectAndNothingElse)
{
    const struct {
        const char* name;
        QImage photo;
        QSize size; // of the subject in the photo
        // This is the allowed error as a share of the subject's size; the default 0.08 lets the
        // 300-pixel disc come out 276 to 324 wide.
        double slack = 0.08;
    } cases[] = {
        {"disc on a wall", paint(800, 600, [](QPainter& p) {
             p.setBrush(QColor(220, 110, 30));
             p.drawEllipse(QRectF(250, 150, 300, 300));
         }), {300, 300}},
        {"figure running off the bottom", paint(600, 800, [](QPainter& p) {
             // The head spans 220..380 and the body 160..440, and the body reaches y 800, so the
             // expected box is the body's 280 across and 150..800, or 650, tall.
             p.setBrush(QColor(40, 60, 140));
             p.drawEllipse(QRectF(220, 150, 160, 160)); // head
             p.drawRect(QRectF(160, 300, 280, 500));    // body to the bottom edge
         }), {280, 650}},
        {"cup on a table across the frame", paint(800, 600, [](QPainter& p) {
             p.fillRect(0, 380, 800, 220, QColor(140, 95, 60));
             for (int y = 390; y < 600; y += 17)
                 p.fillRect(0, y, 800, 3, QColor(115, 78, 48)); // grain
             p.setBrush(QColor(245, 245, 240));
             // The cup at 320..480, the saucer at 300..500 and the handle drawn with a 14-wide pen
             // out to about 540 give the expected 240 x 220, from y 220 down to the saucer's foot
             // at 440.
             p.drawRect(QRectF(320, 220, 160, 200));
             p.drawEllipse(QRectF(300, 400, 200, 40)); // saucer
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(245, 245, 240), 14));
             p.drawEllipse(QRectF(477, 267, 56, 66)); // handle
         }), {240, 220}, 0.15}, // may take a sliver of table under the saucer
        {"fine-coated animal on a meadow of coarser tufts", meadow(), {400, 240}, 0.15}, // may take a tuft at its rim
    };
    const GrabCutSubjectCutter cutter;
    for (const auto& c : cases) {
        const std::optional<QImage> cut = cutter.cutOut(c.photo);
        ASSERT_TRUE(cut) << c.name;
        EXPECT_NEAR(cut->width(), c.size.width(), c.size.width() * c.slack) << c.name;
        EXPECT_NEAR(cut->height(), c.size.height(), c.size.height() * c.slack) << c.name;
        // The point two thirds of the way down the middle column falls inside each case's subject,
        // so it must be fully opaque.
        EXPECT_EQ(cut->pixelColor(cut->width() / 2, cut->height() * 2 / 3).alpha(), 255) << c.name;
        EXPECT_EQ(cut->pixelColor(0, 0).alpha(), 0) << c.name; // round top: background
    }
}

namespace {

// Fur: a sharp, fine texture of `base` (a fixed pattern, so the photo is the
// same on every run).
void paintFur(QImage& image, QRect area, QColor base)
{
    std::uint32_t state = 12345;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            state = state * 1664525u + 1013904223u;
            // Six times the generator's top 6 bits, less 96, runs from -96 up to 282. The clamps
            // hold each channel within 0..255, so the fur changes sharply from pixel to pixel.
            const int d = int(state >> 26) * 6 - 96;
            image.setPixelColor(x, y, QColor(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                                             std::clamp(base.blue() + d, 0, 255)));
        }
}

// A face: a smooth muzzle and two dark eyes.
void paintFace(QPainter& p, QPointF centre, double size, QColor muzzle)
{
    // For size 260 the muzzle is an ellipse 156 wide and 208 tall, centred 65 below the centre.
    // Each eye is a dot 52 wide, 117 to the side and 104 above.
    p.setBrush(muzzle);
    p.drawEllipse(centre + QPointF(0, size * 0.25), size * 0.3, size * 0.4);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(centre + QPointF(-size * 0.45, -size * 0.4), size * 0.1, size * 0.1);
    p.drawEllipse(centre + QPointF(size * 0.45, -size * 0.4), size * 0.1, size * 0.1);
}

// A blurred background, 800 x 600: a gradient from `from` to the far corner.
QImage blurred(QPointF from, QColor start, QColor end)
{
    // The gradient fills the whole image, with its stops running from `from` to the bottom-right
    // corner, so the image holds no edge anywhere.
    QImage image(800, 600, QImage::Format_RGBA8888);
    QPainter p(&image);
    QLinearGradient soft(from, QPointF(800, 600));
    soft.setColorAt(0, start);
    soft.setColorAt(1, end);
    p.fillRect(image.rect(), soft);
    return image;
}

// Gives the share of the cut-out's pixels whose alpha is over half. A full rectangle gives 1 and
// an ellipse about 0.785 of its box.
double opaqueShare(const QImage& cut)
{
    long n = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            n += cut.pixelColor(x, y).alpha() > 127;
    return double(n) / (double(cut.width()) * cut.height());
}

} // namespace

TEST(GrabCutSubjectCutter, CloseUpsKeepTheWholeSubjectAsItAppears)
{
    // A furry face filling the frame: its fur, not only its muzzle.
    QImage filling(600, 600, QImage::Format_RGBA8888);
    // Fur covers the whole frame, so the face has no background around it, and the expected box is
    // the full 600 x 600.
    paintFur(filling, filling.rect(), QColor(120, 110, 60));
    {
        QPainter p(&filling);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        paintFace(p, {300, 300}, 260, QColor(225, 80, 60));
    }
    // A furry head running off the top, left and bottom before a soft
    // background on the right: the head, up to where the background starts.
    QImage threeSides = blurred({560, 0}, QColor(200, 180, 185), QColor(170, 160, 170));
    // Fur covers x 0..559 from top to bottom, so the head touches three edges and only the
    // gradient from x 560 on is background.
    paintFur(threeSides, QRect(0, 0, 560, 600), QColor(150, 110, 70));
    {
        QPainter p(&threeSides);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        paintFace(p, {300, 300}, 200, QColor(185, 140, 100));
    }
    // A furry head in focus above its body, which runs off the bottom out of
    // focus, before a blurred background: head and body, not the head alone.
    QImage blurredBody = blurred({0, 0}, QColor(185, 175, 150), QColor(150, 150, 120));
    {
        QPainter p(&blurredBody);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(165, 100, 50));
        // The body is one flat colour with no texture, and reaches y 820, past the bottom edge at
        // 600.
        p.drawEllipse(QRectF(100, 380, 600, 440)); // body
    }
    QImage head(blurredBody.size(), QImage::Format_RGBA8888);
    paintFur(head, head.rect(), QColor(165, 100, 50));
    {
        QPainter p(&blurredBody);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addEllipse(QRectF(230, 90, 340, 380));
        // The head ellipse at 230..570 x 90..470 on the body at 100..700 gives the expected box of
        // 600 by 510, from the head's top at 90 down to the bottom edge.
        p.setClipPath(outline);
        p.drawImage(0, 0, head);
        p.setClipping(false);
        p.setPen(Qt::NoPen);
        paintFace(p, {400, 280}, 150, QColor(60, 45, 45));
    }
    const struct {
        const char* name;
        QImage photo;
        QSize size;
        // This is the default share of the box that must be opaque; the head-and-body case asks
        // for only 0.55.
        double filled = 0.85; // share of the cut-out's box that is opaque
    } cases[] = {
        {"face filling the frame", filling, {600, 600}},
        {"head running off three sides", threeSides, {560, 600}},
        {"head above a blurred body", blurredBody, {600, 510}, 0.55}, // a round head on round shoulders
    };
    const GrabCutSubjectCutter cutter;
    for (const auto& c : cases) {
        const std::optional<QImage> cut = cutter.cutOut(c.photo);
        ASSERT_TRUE(cut) << c.name;
        EXPECT_NEAR(cut->width(), c.size.width(), c.size.width() * 0.08) << c.name;
        EXPECT_NEAR(cut->height(), c.size.height(), c.size.height() * 0.08) << c.name;
        EXPECT_GT(opaqueShare(*cut), c.filled) << c.name;
    }
}

TEST(GrabCutSubjectCutter, KeepsWholeSubjectsAndDropsStrayPieces)
{
    const struct {
        const char* name;
        QImage photo;
        QRect subjects; // the box around every subject
    } cases[] = {
        // A price tag beside a potted ball: the ball only.
        {"subject and a label", paint(800, 600, [](QPainter& p) {
             p.setBrush(QColor(40, 120, 50));
             p.drawEllipse(QRectF(300, 150, 260, 260));
             // The 60 x 30 white tag lies outside the ball's box, so the mask's box matches only
             // if the tag is dropped.
             p.fillRect(QRectF(120, 480, 60, 30), QColor(250, 250, 250));
         }), {300, 150, 260, 260}},
        // Two cats stay two cats.
        {"two subjects", paint(800, 600, [](QPainter& p) {
             p.setBrush(QColor(200, 110, 40));
             p.drawEllipse(QRectF(120, 200, 220, 220));
             // Together the two discs span x 120..680 and y 190..420, which is the 560 x 230 box
             // given.
             p.drawEllipse(QRectF(460, 190, 220, 230));
         }), {120, 190, 560, 230}},
        // Sweets on a table: a heap and two lying apart, each far smaller
        // than the heap but each a thing of its own.
        {"a heap and lone ones", paint(800, 600, [](QPainter& p) {
             p.setBrush(QColor(200, 40, 40));
             for (int i = 0; i < 5; ++i)
                 p.drawEllipse(QPointF(110 + 70 * i, 200), 50, 50);
             p.drawEllipse(QPointF(640, 140), 50, 50);
             // The heap spans 60..440 x 150..250, and the lone sweets reach 690 on the right and
             // 90 and 510 at top and bottom. Their union is the 630 x 420 box given, so neither
             // lone sweet may be dropped.
             p.drawEllipse(QPointF(600, 460), 50, 50);
         }), {60, 90, 630, 420}},
    };
    const GrabCutSubjectCutter cutter;
    for (const auto& c : cases) {
        const QImage mask = cutter.subjectMask(c.photo);
        ASSERT_FALSE(mask.isNull()) << c.name;
        QRect box;
        // Grows a box from every mask byte over 127, reading one byte per pixel; its right and
        // bottom are the last pixels included.
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.constScanLine(y)[x] > 127)
                    box |= QRect(x, y, 1, 1);
        // Twelve pixels of slack on each side also absorb QRect's right and bottom being one less
        // than left plus width.
        EXPECT_NEAR(box.left(), c.subjects.left(), 12) << c.name;
        EXPECT_NEAR(box.right(), c.subjects.right(), 12) << c.name;
        EXPECT_NEAR(box.top(), c.subjects.top(), 12) << c.name;
        EXPECT_NEAR(box.bottom(), c.subjects.bottom(), 12) << c.name;
    }
}

namespace {

// An animal in focus before a soft background of its own two browns: blotches
// blurred by three pixels, and a body of coarse sharp fur with a face.
QImage inFocusBeforeSoft()
{
    const QColor dark(110, 70, 40), light(200, 160, 110);
    QImage image(800, 600, QImage::Format_RGBA8888);
    image.fill(QColor(155, 115, 75));
    std::uint32_t state = 99;
    // Takes the upper bits of a seeded 32-bit generator modulo n. The same generator keeps running
    // into the fur below, so one seed fixes the whole picture.
    const auto next = [&state](int n) { return int((state = state * 1664525u + 1013904223u) >> 16) % n; };
    {
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 400; ++i) {
            p.setBrush(next(2) ? dark : light);
            const int r = 10 + next(30);
            p.drawEllipse(QPoint(next(800), next(600)), r, r);
        }
    }
    // Wraps the image's own pixel bytes with its row stride and without a copy, so the blur below
    // writes straight into the image; CV_8UC4 matches RGBA8888's four bytes per pixel.
    cv::Mat pixels(image.height(), image.width(), CV_8UC4, image.bits(), std::size_t(image.bytesPerLine()));
    cv::GaussianBlur(pixels, pixels, cv::Size(0, 0), 3);
    QPainterPath body;
    body.addEllipse(QRectF(240, 150, 320, 300));
    // The fur cells are 8 wide and 12 tall, each flipped by a random bit, in the background's own
    // two browns, so the body differs from its surroundings in sharpness, not in colour.
    for (int y = 150; y < 450; ++y)
        for (int x = 240; x < 560; ++x)
            if (body.contains(QPointF(x + 0.5, y + 0.5)))
                image.setPixelColor(x, y, (x / 8 + y / 12 + next(2)) % 2 ? dark : light);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    paintFace(p, {400, 290}, 150, QColor(225, 80, 60));
    return image;
}

} // namespace

TEST(GrabCutSubjectCutter, KeepsWhatIsInFocusBeforeASoftBackground)
{
    const std::optional<QImage> cut = GrabCutSubjectCutter().cutOut(inFocusBeforeSoft());
    ASSERT_TRUE(cut);
    EXPECT_NEAR(cut->width(), 320, 32);
    EXPECT_NEAR(cut->height(), 300, 30);
    EXPECT_GT(opaqueShare(*cut), 0.7); // an ellipse fills 0.79 of its box
}

TEST(GrabCutSubjectCutter, SamePhotoSameCutOutOnAnyThread)
{
    const struct {
        const char* name;
        QImage photo;
    } cases[] = {
        {"plain", paint(640, 480, [](QPainter& p) {
             p.setBrush(QColor(90, 60, 160));
             p.drawEllipse(QRectF(200, 120, 240, 260));
             p.setBrush(QColor(230, 200, 60));
             p.drawRect(QRectF(260, 300, 120, 180));
         })},
        {"in focus before a soft background", inFocusBeforeSoft()},
    };
    const GrabCutSubjectCutter cutter;
    for (const auto& c : cases) {
        const QImage first = cutter.subjectMask(c.photo);
        ASSERT_FALSE(first.isNull()) << c.name;
        // A second call on the same cutter must give the same mask, so nothing carried between
        // calls may change the result.
        EXPECT_EQ(cutter.subjectMask(c.photo), first) << c.name;
        QImage elsewhere;
        // join returns only once the thread has written elsewhere, so the comparison below reads a
        // finished mask.
        std::thread([&] { elsewhere = cutter.subjectMask(c.photo); }).join();
        EXPECT_EQ(elsewhere, first) << c.name;
    }
}

namespace {

struct SubjectCase {
    const char* name;
    QImage photo;
    QRect subject; // in the photo
};

// The cutter's mask of `photo` covers about `subject` (its place within a
// few hundredths of the photo, its size within a tenth).
void expectSubjectAt(const SubjectCase& c)
{
    const auto& [name, photo, subject] = c;
    const QImage mask = GrabCutSubjectCutter().subjectMask(photo);
    ASSERT_FALSE(mask.isNull()) << name;
    const cv::Mat m(mask.height(), mask.width(), CV_8U, const_cast<uchar*>(mask.constBits()), std::size_t(mask.bytesPerLine()));
    // m > 127 gives 255 where the subject is, and boundingRect returns the box of those nonzero
    // pixels.
    const cv::Rect box = cv::boundingRect(m > 127);
    // The position may be off by 6% of the photo, which is 48 pixels across an 800-wide photo, and
    // the size by a tenth of the subject's.
    EXPECT_NEAR(box.x, subject.x(), 0.06 * photo.width()) << name;
    EXPECT_NEAR(box.y, subject.y(), 0.06 * photo.height()) << name;
    EXPECT_NEAR(box.width, subject.width(), 0.1 * subject.width()) << name;
    EXPECT_NEAR(box.height, subject.height(), 0.1 * subject.height()) << name;
}

} // namespace

TEST(GrabCutSubjectCutter, DropsWhatTheSubjectSitsOnButKeepsShoulders)
{
    const SubjectCase cases[] = {
        {"kitten on a box running off the bottom and side", paint(800, 600, [](QPainter& p) {
             p.fillRect(0, 0, 800, 600, QColor(70, 120, 70));
             p.fillRect(240, 400, 560, 200, QColor(120, 110, 100)); // box
             for (int y = 415; y < 600; y += 23)
                 p.fillRect(240, y, 560, 4, QColor(95, 88, 80)); // planks
             p.setBrush(QColor(225, 150, 70));
             p.drawEllipse(QRectF(330, 140, 180, 170)); // head
             // The head at 330..510 and the chest at 350..490, running down to 600, give the 180 x
             // 460 box from y 140; the box under them, 240..800 wide, must be left out.
             p.drawRect(QRectF(350, 280, 140, 320));    // chest and paws, in front of the box
         }), {330, 140, 180, 460}},
        {"two kittens on a box", paint(800, 600, [](QPainter& p) {
             p.fillRect(0, 0, 800, 600, QColor(70, 120, 70));
             p.fillRect(200, 400, 600, 200, QColor(120, 110, 100));
             for (int y = 415; y < 600; y += 23)
                 p.fillRect(200, y, 600, 4, QColor(95, 88, 80));
             p.setBrush(QColor(225, 150, 70));
             // Kittens at x 220 and 520, each 180 wide, span 220..700, the 480-wide box; the box
             // both sit on must still be dropped.
             for (const int x : {220, 520}) {
                 p.drawEllipse(QRectF(x, 140, 180, 170));
                 p.drawRect(QRectF(x + 20, 280, 140, 320));
             }
         }), {220, 140, 480, 460}},
        {"head and shoulders running off the bottom", paint(600, 800, [](QPainter& p) {
             p.fillRect(0, 0, 600, 800, QColor(70, 120, 70));
             p.setBrush(QColor(40, 60, 140)); // shirt
             QPainterPath shoulders;
             // The shoulders flare from the 60-wide base of the neck out to 20..580 at the bottom
             // edge, so the subject box is 560 wide and runs from the head's top at 140 down to
             // 800.
             shoulders.moveTo(270, 420);
             shoulders.lineTo(330, 420);
             shoulders.cubicTo(480, 440, 560, 520, 580, 800);
             shoulders.lineTo(20, 800);
             shoulders.cubicTo(40, 520, 120, 440, 270, 420);
             p.drawPath(shoulders);
             p.setBrush(QColor(230, 185, 150)); // skin
             p.drawRect(QRectF(265, 330, 70, 100)); // neck
             p.drawEllipse(QRectF(210, 140, 180, 230)); // head
         }), {20, 140, 560, 660}},
    };
    for (const auto& c : cases)
        expectSubjectAt(c);
}

TEST(GrabCutSubjectCutter, DropsAThinBranchRunningOffTheSideButKeepsLegsAndTail)
{
    const SubjectCase cases[] = {
        {"animal on a branch running off the left", paint(800, 600, [](QPainter& p) {
             p.fillRect(0, 0, 800, 600, QColor(70, 120, 70));
             p.setPen(QPen(QColor(140, 90, 60), 80, Qt::SolidLine, Qt::FlatCap));
             // An 80-wide branch comes in from off the left edge and runs under the body; the kept
             // box, from the head's left at 260 to the body's right at 740, must leave out the
             // part left of the head.
             p.drawLine(QPointF(-40, 540), QPointF(480, 420)); // branch
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(200, 100, 50));
             p.drawEllipse(QRectF(340, 160, 400, 320)); // body
             p.drawEllipse(QRectF(260, 80, 180, 170));  // head
         }), {260, 80, 480, 400}},
        {"animal whose legs and tail run off the photo", paint(800, 600, [](QPainter& p) {
             p.fillRect(0, 0, 800, 600, QColor(70, 120, 70));
             p.setBrush(QColor(200, 100, 50));
             p.drawEllipse(QRectF(200, 150, 400, 220)); // body
             p.drawEllipse(QRectF(110, 90, 160, 150));  // head
             for (const int x : {260, 500})
                 p.drawRect(QRectF(x, 330, 40, 270)); // legs
             p.setPen(QPen(QColor(200, 100, 50), 30, Qt::SolidLine, Qt::FlatCap));
             // The tail runs to x 820, past the right edge, and the legs run to the bottom at 600,
             // so the kept box is 110..800 by 90..600, or 690 x 510.
             p.drawLine(QPointF(580, 250), QPointF(820, 120)); // tail
         }), {110, 90, 690, 510}},
    };
    for (const auto& c : cases)
        expectSubjectAt(c);
}
