#include "PetFixture.h"

#include "pets/PetView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegion>
#include <QSet>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

constexpr double pi = std::numbers::pi;

QImage draw(PetController& p)
{
    QImage image(p.window->frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    p.render(painter, QRectF(QPointF(0, 0), image.size()));
    return image;
}

// What the pet's view keeps on screen, inside the panel's frame.
QImage shown(PetController& p)
{
    return p.view->picture().copy(p.window->contentRect()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSet<QRgb> kittenColours()
{
    QSet<QRgb> colours;
    for (const RGBA& c : KittenArt::palette())
        colours << qRgba(c.r, c.g, c.b, 255);
    return colours;
}

struct Box {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool empty() const { return right < 0; }
};

// The box around the pixels for which `keep` holds, in the rows above
// `rows` (all by default).
template <typename F>
Box boxOf(const QImage& image, F keep, int rows = 1 << 30)
{
    Box b;
    for (int y = 0; y < std::min(rows, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (keep(image.pixel(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Whether a pixel shows `colour`, at any opacity of at least a half.
auto shows(QRgb colour)
{
    return [colour](QRgb px) {
        if (qAlpha(px) < 128)
            return false;
        const QRgb c = qUnpremultiply(px);
        return std::abs(qRed(c) - qRed(colour)) <= 3 && std::abs(qGreen(c) - qGreen(colour)) <= 3
            && std::abs(qBlue(c) - qBlue(colour)) <= 3;
    };
}

} // namespace

using Pose = PetFixture;
TEST_F(Pose, FollowsTheStateTable)
{
    using I = PetController::Pose;
    struct Case {
        const char* name;
        PetState state;
        double t, st, vx;
        I::Image image;
        double lift, shift, tilt, sx, sy;
    } cases[] = {
        {"idle blinking", PetState::idle, 0, 0, 0, I::closed, 0, 0, 0, 1, 1},
        {"idle breathing", PetState::idle, 1, 0, 0, I::base, 0, 0, 0, 1 - 0.012 * std::sin(2.6), 1 + 0.025 * std::sin(2.6)},
        {"walk frame A", PetState::walk, 0.1, 0, 0, I::stepA, std::abs(std::sin(0.1 * pi / 0.32)) * 3, 0, 0, 1, 1},
        {"walk frame B", PetState::walk, 0.2, 0, 0, I::stepB, std::abs(std::sin(0.2 * pi / 0.32)) * 3, 0, 0, 1, 1},
        {"sit blinking", PetState::sit, 3.75, 0, 0, I::closed, 0, 0, 0, 1.06, 0.9},
        {"sit", PetState::sit, 1, 0, 0, I::base, 0, 0, 0, 1.06, 0.9},
        {"sleep", PetState::sleep, 0, 0, 0, I::closed, 0, 0, 0, 1.08, 0.84},
        {"wave hop", PetState::wave, 0, 0.225, 0, I::base, 20, 0, 0, 1, 1},
        {"wave rock", PetState::wave, 0, 0.45 + pi / 28, 0, I::base, 0, 0, 0.1, 1, 1},
        {"happy", PetState::happy, 0, pi / 14, 0, I::closed, 6, 0, 0, 1, 1},
        {"dangle", PetState::dangle, pi / 10, 0, 0, I::base, 0, 0, 0.22, 0.94, 1.08},
        {"fall fast right", PetState::fall, 0, 0, 2000, I::base, 0, 0, -0.3, 0.95, 1.06},
        {"fall left", PetState::fall, 0, 0, -500, I::base, 0, 0, 0.15, 0.95, 1.06},
        {"land", PetState::land, 0, 0, 0, I::base, 0, 0, 0, 1.2, 0.72},
        {"land recovering", PetState::land, 0, 0.15, 0, I::base, 0, 0, 0, 1.1, 0.86},
        {"land done", PetState::land, 0, 0.3, 0, I::base, 0, 0, 0, 1, 1},
        {"cry", PetState::cry, pi / 80, 0, 0, I::closed, 0, 2, 0, 1.04, 0.93},
        {"jump crouch", PetState::jump, 0, 0.05, 0, I::base, std::sin(0.1 * pi) * 28, 0, 0, 1.1, 0.85},
        {"jump top", PetState::jump, 0, 0.25, 0, I::base, 28, 0, 0, 0.97, 1.05},
        {"jump landed", PetState::jump, 0, 0.5, 0, I::base, 0, 0, 0, 0.97, 1.05},
    };
    PetController& p = makeIdle();
    p.blinkPhase = 0;
    for (const Case& c : cases) {
        p.state = c.state;
        p.time = c.t;
        p.stateTime = c.st;
        p.vx = c.vx;
        const PetController::Pose pose = p.pose();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pose.image, c.image);
        EXPECT_NEAR(pose.lift, c.lift, 1e-9);
        EXPECT_NEAR(pose.shift, c.shift, 1e-9);
        EXPECT_NEAR(pose.tilt, c.tilt, 1e-9);
        EXPECT_NEAR(pose.sx, c.sx, 1e-9);
        EXPECT_NEAR(pose.sy, c.sy, 1e-9);
    }
}

using Render = PetFixture;
TEST_F(Render, EveryPoseFamilyIsCrispAndMirrorsWithFacing)
{
    struct Case {
        const char* family;
        PetState state;
        double t, st, vx;
    } cases[] = {
        {"standing", PetState::idle, 1, 0, 0},
        {"squashed", PetState::sit, 1, 0, 0},
        {"walking", PetState::walk, 0.2, 0, 0},
        {"hopping", PetState::jump, 0, 0.25, 0},
        {"tilted", PetState::fall, 0, 0, 800},
        {"landing", PetState::land, 0, 0.1, 0},
    };
    const QSet<QRgb> palette = kittenColours();
    PetController& p = makeIdle();
    for (const Case& c : cases) {
        p.state = c.state;
        p.time = c.t;
        p.stateTime = c.st;
        p.vx = c.vx;
        p.facing = 1;
        const QImage right = draw(p);
        p.facing = -1;
        const QImage left = draw(p);
        SCOPED_TRACE(c.family);
        for (const QImage* image : {&right, &left}) {
            int opaque = 0;
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x) {
                    const QRgb px = image->pixel(x, y);
                    if (qAlpha(px) == 0)
                        continue;
                    ++opaque;
                    // No smoothing: only whole sprite colours, never a blend.
                    ASSERT_TRUE(palette.contains(px)) << x << "," << y << " " << std::hex << px;
                }
            EXPECT_GT(opaque, 60 * 60);
        }
        // The kitten is symmetric but for its stripes and the walking feet:
        // facing left draws the mirror image about the panel's centre.
        if (c.state == PetState::walk)
            EXPECT_EQ(left, right.mirrored(true, false));
        else
            EXPECT_NE(left, right);
    }
}

TEST_F(Render, HopsAreWhereTheyAreDrawnAndHitTested)
{
    PetController& p = makeIdle();
    p.state = PetState::jump;
    p.stateTime = 0.25; // the top of the hop: 7u = 28 points up
    const QImage image = draw(p);
    EXPECT_EQ(p.renderOffsetY, 28);
    const Box sprite = boxOf(image, [](QRgb c) { return qAlpha(c) != 0; });
    EXPECT_EQ(image.height() - 1 - sprite.bottom, 28);
    EXPECT_TRUE(p.hitTest({640, 28 + 40}));
    EXPECT_FALSE(p.hitTest({640, 10}));
}

TEST_F(Render, EffectsBelongToTheirStates)
{
    // The colour each effect sprite brings; none of them is a kitten colour.
    const QRgb zee = qRgb(124, 131, 255), heart = qRgb(255, 93, 115), sparkle = qRgb(255, 212, 71),
               sweat = qRgb(111, 183, 255);
    struct Case {
        PetState state;
        double t, st;
        QRgb colour;
        bool present;
    } cases[] = {
        {PetState::sleep, 0.5, 0, zee, true},
        {PetState::happy, 0, 0.3, heart, true},
        {PetState::wave, 0, 0.1, sparkle, true},
        {PetState::dangle, 0.5, 0, sweat, true},
        {PetState::cry, 0, 0.2, sweat, true}, // tears
        {PetState::idle, 0.5, 0, zee, false},
        {PetState::sit, 0.5, 0, heart, false},
    };
    PetController& p = makeIdle();
    for (const Case& c : cases) {
        p.state = c.state;
        p.time = c.t;
        p.stateTime = c.st;
        const QImage image = draw(p);
        const Box found = boxOf(image, shows(c.colour));
        EXPECT_EQ(!found.empty(), c.present) << static_cast<int>(c.state);
    }
}

TEST_F(Render, TearsRunOutwardsOnTheSideOfTheEyeAsDrawn)
{
    // A one-eyed pet (eye at a fifth of its width) whose body is only its
    // feet, so the tears are seen on their own.
    PixelImage base(20, 19);
    for (int x = 0; x < 20; ++x)
        base.setPixel(x, 18, {90, 60, 40, 255});
    PetController& p = make(std::make_shared<PetDefinition>(QStringLiteral("one"), QStringLiteral("One"), false, base,
                                                            std::nullopt, std::vector<QPointF>{{0.2, 0.5}}));
    p.state = PetState::cry;
    p.time = 0;
    const auto tearsAt = [&](double facing, double st) {
        p.facing = facing;
        p.stateTime = st;
        return boxOf(draw(p), [](QRgb px) { return qAlpha(px) != 0 && qBlue(qUnpremultiply(px)) >= 250; });
    };
    const Box rightEarly = tearsAt(1, 0.1), rightLate = tearsAt(1, 0.3);
    const Box leftEarly = tearsAt(-1, 0.1), leftLate = tearsAt(-1, 0.3);
    ASSERT_FALSE(rightEarly.empty() || rightLate.empty() || leftEarly.empty() || leftLate.empty());
    // Facing right the eye is left of the centre (x = 130) and its tear runs left.
    EXPECT_LT(rightEarly.right, 130);
    EXPECT_LT(rightLate.left, rightEarly.left);
    // Mirrored: the eye is right of the centre and its tear runs right.
    EXPECT_GT(leftEarly.left, 130);
    EXPECT_GT(leftLate.right, leftEarly.right);
}

TEST_F(Render, PosesLessThanADevicePixelApartGiveTheSameFrame)
{
    // Each case draws the pet at two moments; the breathing, hop or bob
    // between them moves the sprite by the given share of a device pixel.
    struct Case {
        const char* name;
        PetState state;
        double a, b; // time (idle, walk) or time in state (jump)
        bool say;
        bool same;
    } cases[] = {
        // Idle breathing: sy = 1 + 0.025 sin(2.6 t), 76 px tall.
        {"breathing by 0.3 px", PetState::idle, 0, std::asin(0.15) / 2.6, false, true},
        {"breathing by 1.5 px", PetState::idle, 0, std::asin(0.8) / 2.6, false, false},
        {"breathing by 0.3 px under a bubble", PetState::idle, 0, std::asin(0.15) / 2.6, true, true},
        {"breathing by 1.5 px under a bubble", PetState::idle, 0, std::asin(0.8) / 2.6, true, false},
        // The hop's top: lift = 28 sin(pi j), j = 2 st.
        {"hop by 0.1 px", PetState::jump, 0.25, 0.25 + 0.01, false, true},
        {"hop by 2 px", PetState::jump, 0.25, 0.25 + 0.12, false, false},
        // The walk's bob: lift = 3 |sin(t pi / 0.32)|, same step image.
        {"bob by 0.2 px", PetState::walk, 0.16, 0.16 + 0.01, false, true},
        {"bob by 1.3 px", PetState::walk, 0.16, 0.16 + 0.05, false, false},
    };
    PetController& p = makeIdle();
    p.blinkPhase = 1; // no blink in these moments
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.state = c.state;
        p.bubbleText.reset();
        const auto at = [&](double v) {
            if (c.state == PetState::jump)
                p.stateTime = v;
            else
                p.time = v;
            if (c.say) {
                p.bubbleText = QStringLiteral("Hi 👋");
                p.bubbleStart = p.time - 1;
                p.bubbleUntil = p.time + 1;
            }
        };
        at(c.a);
        const QImage first = draw(p);
        p.view->renderFrame();
        at(c.b);
        const QImage second = draw(p);
        EXPECT_EQ(first == second, c.same);
        // The view skips the frame before drawing it, or shows the new one.
        EXPECT_EQ(p.view->renderFrame().isEmpty(), c.same);
        EXPECT_EQ(shown(p), second);
    }
}

using BubbleDrawing = PetFixture;
TEST_F(BubbleDrawing, WrapsLongTextAndStaysOnTheScreen)
{
    PetController& p = makeIdle();
    const auto white = [](QRgb c) { return c == qRgba(255, 255, 255, 255); };
    // The bubble is the white above the sprite (whose eyes have white too).
    const int above = 150;
    Box box;
    // A word wider than a line breaks inside itself.
    for (const QString& text : {QStringLiteral("Supercalifragilisticexpialidociousnessisimmenselylong"),
                               QStringLiteral("A rather long remark that has to wrap onto several lines 🐟")}) {
        p.say(text);
        p.time += 1;
        box = boxOf(draw(p), white, above);
        ASSERT_FALSE(box.empty()) << text.toStdString();
        EXPECT_LE(box.right - box.left + 1, 212) << text.toStdString();
        EXPECT_GT(box.bottom - box.top, 40) << text.toStdString(); // more than one line
    }

    // Near a side of the screen the box moves in, and wraps narrower when
    // less of the panel is on the screen than the box is wide: all of it is
    // on the screen and in the panel, with its outline round it. The box
    // stays over the pet.
    const auto ink = shows(qRgb(59, 38, 33));
    for (const double x : {1280.0 - 40, 1280.0 - 17, 17.0, 40.0}) {
        SCOPED_TRACE(x);
        p.x = x;
        p.applySize();
        const QRectF panel = p.window->frame();
        const QImage frame = draw(p);
        box = boxOf(frame, white, above);
        ASSERT_FALSE(box.empty());
        EXPECT_GE(panel.x() + box.left, 4);
        EXPECT_LE(panel.x() + box.right, 1280 - 4);
        const Box outline = boxOf(frame, ink, box.bottom);
        EXPECT_LT(outline.left, box.left); // the box's left side is drawn, not cut
        EXPECT_LT(box.left, x - panel.x()); // the pet's centre, where the tail is
        EXPECT_GT(box.right, x - panel.x());
        EXPECT_GT(box.bottom - box.top, 40); // still several lines
    }
}

// "All charged up! ⚡️": the text font has a black-and-white ⚡, which Qt
// would take over the colour one; an emoji, by its selector or by default,
// must come in colour.
TEST_F(BubbleDrawing, EmojiAreDrawnInColour)
{
    PetController& p = makeIdle();
    // Far from the ink's brown and from white: a colour glyph.
    const auto colourful = [](QRgb c) {
        return qAlpha(c) == 255 && std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 90;
    };
    const QString texts[] = {QString::fromUtf8("All charged up! \u26A1\uFE0F"), QString::fromUtf8("Zap \u26A1")};
    for (const QString& text : texts) {
        p.say(text);
        p.time += 1; // faded in
        EXPECT_FALSE(boxOf(draw(p), colourful, 150).empty()) << text.toStdString();
    }
    // An emoji joined from two, as pickers write it (with the selector
    // before the joiner), is one glyph as wide as one of its parts.
    const auto width = [&](const char* text) {
        p.say(QString::fromUtf8(text));
        p.time += 1;
        const Box b = boxOf(draw(p), colourful, 150);
        return b.right - b.left;
    };
    EXPECT_EQ(width("\u2764\uFE0F\u200D\U0001F525"), width("\U0001F525"));
    // Asking for text presentation keeps the ink.
    p.say(QString::fromUtf8("All charged up! \u26A1\uFE0E"));
    p.time += 1;
    EXPECT_TRUE(boxOf(draw(p), colourful, 150).empty());
}

// A remark's direction is its text's: a Hebrew line ending in an emoji ends
// on the left, where a Hebrew reader finishes it.
TEST_F(BubbleDrawing, RightToLeftTextEndsOnTheLeft)
{
    PetController& p = makeIdle();
    const auto white = [](QRgb c) { return c == qRgba(255, 255, 255, 255); };
    const auto colourful = [](QRgb c) {
        return qAlpha(c) == 255 && std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 90;
    };
    const struct {
        QString text;
        bool emojiOnTheLeft;
    } cases[] = {
        {QString::fromUtf8("שלום, אני חתול ⚡️"), true},
        {QString::fromUtf8("مرحبا ⚡️"), true},
        {QString::fromUtf8("Hello there ⚡️"), false},
    };
    for (const auto& c : cases) {
        p.say(c.text);
        p.time += 1;
        const QImage frame = draw(p);
        const Box box = boxOf(frame, white, 150);
        const Box emoji = boxOf(frame, colourful, 150);
        ASSERT_FALSE(box.empty() || emoji.empty()) << c.text.toStdString();
        EXPECT_EQ(emoji.left + emoji.right < box.left + box.right, c.emojiOnTheLeft) << c.text.toStdString();
    }
}

TEST_F(BubbleDrawing, FadesOutAndIsGoneAtItsEnd)
{
    PetController& p = makeIdle();
    p.say(QStringLiteral("Hi 👋"));
    const auto whiteish = [](QRgb c) { return qAlpha(c) > 0 && qRed(c) == qAlpha(c) && qBlue(c) == qAlpha(c); };
    const double until = p.bubbleUntil;
    struct Case {
        double t;
        int alphaMin, alphaMax;
    } cases[] = {{until - 1, 255, 255}, {until - 0.15, 110, 145}, {until, 0, 0}};
    for (const Case& c : cases) {
        p.time = c.t;
        const QImage image = draw(p);
        // The box's fill is the commonest white (the white that hides the
        // outline at the tail lies over it and shows twice as strong).
        int count[256] = {};
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (whiteish(image.pixel(x, y)))
                    ++count[qAlpha(image.pixel(x, y))];
        const int alpha = static_cast<int>(std::max_element(count, count + 256) - count);
        EXPECT_GE(alpha, c.alphaMin) << c.t - until;
        EXPECT_LE(alpha, c.alphaMax) << c.t - until;
    }
}

// The bubble is drawn once and blitted; the frame must be the one drawing
// its outline, tail and text gives, pixel for pixel.
TEST_F(BubbleDrawing, ItsImageGivesTheFrameItsOutlineGives)
{
    struct Moment {
        const char* name;
        PetState state;
        double t, st;
        double since, left; // of the bubble
        bool image;
    } moments[] = {
        {"breathing", PetState::idle, 1.0, 0, 1, 2, true},
        {"breathing out", PetState::idle, 1.37, 0, 1, 2, true},
        {"walking, bob up", PetState::walk, 0.1, 0, 1, 2, true},
        {"walking, bob down", PetState::walk, 0.23, 0, 1, 2, true},
        {"hearts under it", PetState::happy, 0, 0.9, 1, 2, true},
        {"swinging under it", PetState::dangle, 0.3, 0, 1, 2, true},
        {"growing in", PetState::idle, 1.0, 0, 0.05, 2, false},
        {"fading, 0.9", PetState::idle, 1.0, 0, 1, 0.27, false},
        {"fading, 0.5", PetState::idle, 1.0, 0, 1, 0.15, false},
        {"fading, 0.1", PetState::idle, 1.0, 0, 1, 0.03, false},
    };
    const char* texts[] = {"Hi", "Drink some water 💧", "A rather long remark that has to wrap onto several lines 🐟"};
    // The middle of the screen, and its sides, where the box keeps inside
    // the screen and the tail moves along it.
    const double places[] = {640, 24, 1256};
    for (double scale : {1.0, 2.0}) {
        screens.current.screens[0].scale = scale;
        PetController& p = makeIdle();
        for (const char* text : texts) {
            p.bubbleText = QString::fromUtf8(text);
            for (double x : places) {
                p.x = x;
                p.applySize();
                for (const Moment& m : moments) {
                    SCOPED_TRACE(::testing::Message() << "dpr " << scale << ", " << text << ", x " << x << ", " << m.name);
                    p.state = m.state;
                    p.time = m.t;
                    p.stateTime = m.st;
                    p.bubbleStart = p.time - m.since;
                    p.bubbleUntil = p.time + m.left;
                    const QSizeF size = p.window->frame().size();
                    QImage frame((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                    frame.setDevicePixelRatio(scale);
                    const auto drawn = [&](const PetController::Picture& pic) {
                        frame.fill(Qt::transparent);
                        QPainter painter(&frame);
                        p.draw(painter, pic);
                        painter.end();
                        return frame.copy();
                    };
                    PetController::Picture pic = p.picture(QRectF(QPointF(0, 0), size), frame);
                    ASSERT_TRUE(pic.bubble);
                    EXPECT_EQ(!pic.bubble->image.isNull(), m.image);
                    const QImage fromImage = drawn(pic);
                    pic.bubble->image = QImage();
                    const QImage fromOutline = drawn(pic);
                    ASSERT_EQ(fromImage, fromOutline);
                }
            }
        }
    }
}

TEST_F(BubbleDrawing, IsNotDrawnAgainWhenItMovesByWholePixels)
{
    PetController& p = makeIdle();
    p.state = PetState::walk;
    p.say(QStringLiteral("Hi"));
    QImage frame(p.window->frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    const auto bubbleAt = [&](double t) {
        p.time = t;
        p.bubbleStart = t - 1;
        p.bubbleUntil = t + 1;
        return *p.picture(QRectF(QPointF(0, 0), frame.size()), frame).bubble;
    };
    // The walk's bob (3 |sin(t pi / 0.32)| points) lifts the pet by 2 and 3 points.
    const PetController::Picture::Bubble low = bubbleAt(0.075), high = bubbleAt(0.16);
    ASSERT_EQ(high.at.y() - low.at.y(), -1);
    EXPECT_EQ(high.image.cacheKey(), low.image.cacheKey());
}

using Repaint = PetFixture;
TEST_F(Repaint, OnlyThePartOfThePanelThatChanged)
{
    PetController& p = makeIdle();
    p.state = PetState::sit; // no breathing: a still picture between blinks
    p.time = 1;
    EXPECT_EQ(p.view->renderFrame(), p.view->rect()); // the first frame
    EXPECT_TRUE(p.view->renderFrame().isEmpty());     // nothing moved

    p.time = 3.75 - p.blinkPhase; // a blink: only the eyes change
    const QRect blink = p.view->renderFrame();
    EXPECT_FALSE(blink.isEmpty());
    EXPECT_LT(blink.height(), 12);
    EXPECT_LT(blink.width(), 80);

    p.time += 0.5; // eyes open again
    p.view->renderFrame();
    p.say(QStringLiteral("Hi"));
    p.time += 0.2;
    const QRect bubble = p.view->renderFrame();
    EXPECT_TRUE(p.view->rect().contains(bubble));
    EXPECT_LT(bubble.bottom(), 233 - 68); // above the sitting head (76 x 0.9 tall)
}

// A breathing step moves the sprite by less than a device pixel most ticks:
// the view sends a frame exactly when its pixels changed, and what it sends
// holds every changed pixel.
TEST_F(Repaint, BreathingSendsOnlyFramesWhosePixelsChanged)
{
    for (const bool talking : {false, true}) {
        SCOPED_TRACE(talking ? "under a bubble" : "alone");
        PetController& p = makeIdle();
        p.nextChatter = 1e9;
        if (talking) {
            p.say(QStringLiteral("Drink some water 💧"));
            p.bubbleUntil = 1e9;
        }
        p.view->renderFrame();
        QImage before = p.view->picture().copy();
        int sent = 0, skipped = 0;
        for (int i = 0; i < 300; ++i) { // ten seconds at 30 Hz
            p.tick(1.0 / 30, 0, QPointF(5, 700), false);
            ASSERT_EQ(p.state, PetState::idle);
            const QRect changed = p.view->renderFrame();
            const QImage now = p.view->picture().copy();
            ASSERT_EQ(changed.isEmpty(), now == before) << "tick " << i;
            for (int y = 0; y < now.height(); ++y) {
                for (int x = 0; x < now.width(); ++x) {
                    if (now.pixel(x, y) != before.pixel(x, y)) {
                        ASSERT_TRUE(changed.contains(x, y)) << "tick " << i << " at " << x << "," << y;
                    }
                }
            }
            ++(changed.isEmpty() ? skipped : sent);
            before = now;
        }
        // The breath (2.4 s) moves a device pixel a few times per cycle.
        EXPECT_GT(sent, 10);
        EXPECT_GT(skipped, 2 * sent);
    }
}

// A compositor stopping or starting changes no picture, yet the window's
// pixels and shape were made for the other mode.
TEST_F(Repaint, AnotherCompositorModeReshapesThePanelFromItsFrame)
{
    PetController& p = makeIdle();
    p.state = PetState::sit;
    p.time = 1;
    ASSERT_TRUE(p.view->isVisible());
    p.view->renderFrame();
    ASSERT_TRUE(p.window->mask().isEmpty());
    QRegion opaque;
    for (int y = 0; y < p.view->picture().height(); ++y)
        for (int x = 0; x < p.view->picture().width(); ++x)
            if (qAlpha(p.view->picture().pixel(x, y)) == 255)
                opaque += QRect(x, y, 1, 1);
    ASSERT_FALSE(opaque.isEmpty());

    p.window->setShapeFallback(true); // the compositor stopped
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE((p.window->mask() ^ opaque).isEmpty()) << p.window->mask().rectCount() << " rectangles";
    p.window->setShapeFallback(false); // and started again
    EXPECT_TRUE(p.window->mask().isEmpty());
}

TEST_F(Repaint, TheKeptPictureMatchesAFreshDrawingFrameAfterFrame)
{
    PetController& p = makeIdle();
    struct Step {
        PetState state;
        double dt;
        const char* say;
        double moveTo = 0; // pet x, when not 0
    } steps[] = {
        {PetState::walk, 0.3, nullptr},     {PetState::jump, 0.25, nullptr}, {PetState::sleep, 1.0, nullptr},
        {PetState::dangle, 0.3, "Put me down! 😠"}, {PetState::fall, 0.1, nullptr},     {PetState::cry, 0.4, nullptr},
        {PetState::wave, 0.2, "A long remark that wraps onto a second line"}, {PetState::happy, 0.5, nullptr},
        {PetState::sit, 0.5, "A remark as wide as the panel"}, {PetState::sit, 0.5, nullptr}, // faded in
        {PetState::sit, 0, nullptr, 1280 - 40}, // only the panel moves: the bubble keeps to the screen
        {PetState::idle, 5.0, nullptr}, // the bubble has gone
    };
    p.vx = -1500;
    for (const Step& s : steps) {
        p.state = s.state;
        p.time += s.dt;
        p.stateTime = s.dt;
        if (s.say)
            p.say(QString::fromUtf8(s.say));
        if (s.moveTo != 0) {
            p.x = s.moveTo;
            p.applySize();
        }
        // The first frame of a step keeps the facing, so it shows the step's own change.
        for (double facing : {p.facing, -p.facing}) {
            p.facing = facing;
            p.view->renderFrame();
            const QImage kept = shown(p);
            EXPECT_EQ(kept, draw(p)) << static_cast<int>(s.state) << " facing " << facing;
        }
    }
}

// Most frames of a walk, either way, are the frame before moved by whole
// device pixels: the view moves those pixels instead of drawing them, and
// the result is what drawing gives.
TEST_F(Repaint, AWalkMovesThePixelsItWouldDraw)
{
    const struct {
        const char* name;
        double x, walkTarget;
    } cases[] = {
        {"walking right", 300, 1100},
        {"walking left", 1100, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PetController& p = makeIdle(c.x);
        p.nextChatter = 1e9;
        p.state = PetState::walk;
        p.walkTarget = c.walkTarget;
        int moved = 0, frames = 0;
        for (int i = 0; i < 120 && p.state == PetState::walk; ++i) { // four seconds at 30 Hz
            p.tick(1.0 / 30, 0, QPointF(5, 700), false);
            if (p.view->renderFrame().isEmpty())
                continue;
            ++frames;
            moved += p.view->lastMove().has_value();
            ASSERT_EQ(shown(p), draw(p)) << "frame " << i << (p.view->lastMove() ? ", moved" : ", drawn");
        }
        EXPECT_GT(frames, 100);
        EXPECT_GT(moved, frames / 2);
    }
}

// Which is so at any scale: a sprite raised by whole device pixels is drawn
// as the same pixels, raised.
TEST_F(Repaint, ASpriteRaisedByWholeDevicePixelsIsTheSamePixelsRaised)
{
    for (double scale : {1.0, 2.0}) {
        screens.current.screens[0].scale = scale;
        PetController& p = makeIdle();
        p.state = PetState::walk;
        const QSizeF size = p.window->frame().size();
        const auto frameAt = [&](double t, PetController::Picture& pic) {
            p.time = p.stateTime = t;
            QImage frame((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            frame.setDevicePixelRatio(scale);
            frame.fill(Qt::transparent);
            pic = p.picture(QRectF(QPointF(0, 0), size), frame);
            QPainter painter(&frame);
            p.draw(painter, pic);
            return frame;
        };
        int compared = 0;
        for (int i = 0; i + 1 < 40; ++i) {
            PetController::Picture a, b;
            const QImage fa = frameAt(i / 30.0, a), fb = frameAt((i + 1) / 30.0, b);
            const double rise = (b.sprite.by - a.sprite.by) * scale;
            if (a.sprite.image != b.sprite.image || rise == 0 || rise != std::round(rise))
                continue;
            ++compared;
            const int dy = -static_cast<int>(rise);
            QImage raised(fa.size(), fa.format());
            raised.fill(Qt::transparent);
            for (int y = std::max(0, -dy); y < fa.height() && y + dy < fa.height(); ++y)
                std::memcpy(raised.scanLine(y + dy), fa.constScanLine(y), static_cast<size_t>(fa.bytesPerLine()));
            raised.setDevicePixelRatio(scale);
            EXPECT_EQ(raised, fb) << "scale " << scale << ", frame " << i;
        }
        EXPECT_GT(compared, 5) << "scale " << scale;
    }
}
