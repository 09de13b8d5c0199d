/*
 * Tests a pet controller's mouse handling in the fixture's fixed world: hit testing against opaque
 * pixels, the press, drag and release path that tells a click from a pickup and a throw, and the
 * right or Control click that asks for a context menu. Most tests set controller fields directly
 * and call its mouse methods, with the manual cursor and clock giving positions and times. The
 * context-menu tests send Qt mouse events to the pet's view instead.
 */
#include "PetFixture.h"

#include "pets/PetView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

// A 10 x 10 sprite whose two left columns are opaque: 8 points per pixel at
// 100 %, so standing at x = 640 it spans 600...680 and 0...80.
std::shared_ptr<const PetDefinition> leftBar()
{
    // Unset pixels stay transparent, so only columns 0 and 1 can be hit: at 8 points a pixel they
    // cover x 600...616 when the pet stands at 640.
    PixelImage base(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 2; ++x)
            base.setPixel(x, y, {200, 50, 50, 255});
    return std::make_shared<PetDefinition>(QStringLiteral("bar"), QStringLiteral("Bar"), false, base);
}

} // namespace

using HitTest = PetFixture;
// The asserted edges are 617 hit and 625 missed beside the column, 599 hit and 597.9 missed left
// of the sprite, and 81 hit and 82.5 missed above its 80-point top.
TEST_F(HitTest, FindsTheOpaquePixelsWithAOnePixelMargin)
{
    struct Case {
        const char* name;
        double facing;
        double hop;
        QPointF point;
        bool hit;
    } cases[] = {
        {"opaque column", 1, 0, {601, 40}, true},
        {"one pixel beside it", 1, 0, {617, 40}, true},
        {"two pixels beside it", 1, 0, {625, 40}, false},
        {"just left of the sprite", 1, 0, {599, 40}, true},
        {"beyond the 2-point margin", 1, 0, {597.9, 40}, false},
        {"mirrored: drawn right edge", -1, 0, {679, 40}, true},
        {"mirrored: drawn left edge", -1, 0, {601, 40}, false},
        {"below a hop", 1, 30, {601, 10}, false},
        {"on the hopping sprite", 1, 30, {601, 31}, true},
        {"one row over the top", 1, 0, {601, 81}, true},
        {"above the margin", 1, 0, {601, 82.5}, false},
    };
    // The case coordinates rest on this scale of 8 points a pixel.
    PetController& p = make(leftBar());
    ASSERT_EQ(p.px, 8);
    p.x = 640;
    p.y = 0;
    for (const Case& c : cases) {
        // Facing -1 mirrors the drawn column to 664...680, so 679 hits and 601 misses.
        p.facing = c.facing;
        // A hop of 30 raises the sprite to 30...110, so y = 10 lies under it.
        p.renderOffsetY = c.hop;
        EXPECT_EQ(p.hitTest(c.point), c.hit) << c.name;
    }
    p.facing = 1;
    p.renderOffsetY = 0;
    // Once the panel is ordered out, a point on the opaque column no longer hits.
    p.window->orderOut();
    EXPECT_FALSE(p.hitTest({601, 40})) << "hidden panel";
}

using Drag = PetFixture;
// The threshold is on the straight distance from the press point: 4 points either way stays a
// press, while 3 by 4 (5 points) and 4.01 pick the pet up.
TEST_F(Drag, PicksThePetUpAfterMoreThanFourPoints)
{
    struct Case {
        QPointF travel;
        bool picksUp;
    } cases[] = {
        {{4, 0}, false},
        {{3, 4}, true}, // 5 points on the diagonal
        {{0, -4}, false},
        {{5, 0}, true},
        {{0, 4.01}, true},
    };
    for (const Case& c : cases) {
        // A fresh pet and cleared sounds for each case keep one case's pickup out of the next.
        PetController& p = makeIdle();
        player.names.clear();
        p.mouseIsDown = true;
        p.mouseDownPoint = QPointF(640, 50);
        cursor.point = p.mouseDownPoint + c.travel;
        p.mouseDragged();
        SCOPED_TRACE(::testing::Message() << c.travel.x() << "," << c.travel.y());
        EXPECT_EQ(p.isDragging, c.picksUp);
        if (c.picksUp) {
            EXPECT_EQ(p.state, PetState::dangle);
            EXPECT_EQ(player.names, QStringList{"Tink"});
            EXPECT_EQ(p.bubbleText, QStringLiteral("Put me down! 😠"));
            // Held a tenth of its height below the top of the sprite.
            EXPECT_EQ(p.x, cursor.point.x());
            EXPECT_NEAR(p.y, cursor.point.y() - 0.9 * 76, 1e-9);
        } else {
            EXPECT_EQ(p.state, PetState::idle);
            // A release with no pickup counts as a click.
            p.mouseUp(); // a click: greets
            EXPECT_EQ(p.state, PetState::wave);
            EXPECT_EQ(player.names, QStringList{"Pop"});
        }
    }
}

// The throw uses only the samples from the last 0.1 s before release. For the slow drag, 25 points
// over 1/16 s gives 400. For the flick, 1920 by 2560 is scaled to 1080 by 1440, a length of 1800
// in the same direction. For the old samples, only 0.125 and 0.1875 are in the window, so 10 over
// 0.0625 gives 160. No sample in the window, a single sample, or a span of 1/128 s gives zero.
TEST_F(Drag, ThrowsWithTheMotionOfTheLastTenthOfASecond)
{
    struct Sample {
        double t;
        QPointF p;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        double release;
        double vx, vy;
    } cases[] = {
        {"slow drag", {{0, {650, 300}}, {1.0 / 32, {660, 300}}, {1.0 / 16, {675, 300}}}, 1.0 / 16, 400, 0},
        {"fast flick is capped",
         {{0, {650, 300}}, {1.0 / 64, {680, 340}}, {1.0 / 32, {710, 380}}},
         1.0 / 32,
         1080,
         1440},
        {"old samples are dropped",
         {{0, {650, 300}}, {0.0625, {900, 300}}, {0.125, {910, 300}}, {0.1875, {920, 300}}},
         0.1875,
         160,
         0},
        // A flick, a pause and a release: nothing moved in the last 0.1 s.
        {"flick then pause", {{0, {650, 300}}, {1.0 / 64, {700, 300}}, {1.0 / 32, {750, 300}}}, 0.25, 0, 0},
        {"one sample", {{0, {650, 300}}}, 0, 0, 0},
        {"span of 0.01 s", {{0, {650, 300}}, {1.0 / 128, {660, 300}}}, 1.0 / 128, 0, 0},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        p.mouseIsDown = true;
        p.mouseDownPoint = QPointF(640, 300);
        for (const Sample& s : c.samples) {
            // Each drag sample is stamped with the clock time set just before it.
            clock.set(1024 + s.t);
            cursor.point = s.p;
            p.mouseDragged();
        }
        // The release time decides which samples still fall in the 0.1 s window.
        clock.set(1024 + c.release);
        p.mouseUp();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.state, PetState::fall);
        EXPECT_EQ(p.fallTopY, p.y);
        EXPECT_NEAR(p.vx, c.vx, 1e-6);
        EXPECT_NEAR(p.vy, c.vy, 1e-6);
        EXPECT_FALSE(p.mouseIsDown);
        EXPECT_FALSE(p.isDragging);
    }
}

using ContextMenu = PetFixture;
// A right press and a Control left press each emit the signal once, carrying the pet. Neither sets
// mouseIsDown, greets or plays a sound.
TEST_F(ContextMenu, RightAndControlClicksAskForTheMenuWithoutAPress)
{
    PetController& p = makeIdle();
    int asked = 0;
    QObject::connect(&p, &PetController::contextMenuRequested, [&](PetController* who, QPoint) {
        EXPECT_EQ(who, &p);
        ++asked;
    });
    const QPointF at(130, 200);
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Qt::RightButton, Qt::NoModifier}, {Qt::LeftButton, Qt::ControlModifier}};
    for (const Case& c : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, at, p.view->mapToGlobal(at), c.button, c.button, c.modifiers);
        QCoreApplication::sendEvent(p.view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, p.view->mapToGlobal(at), c.button, Qt::NoButton,
                            c.modifiers);
        QCoreApplication::sendEvent(p.view, &release);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(p.mouseIsDown);
    EXPECT_EQ(p.state, PetState::idle); // no greeting
    EXPECT_TRUE(player.names.isEmpty());
}

TEST_F(ContextMenu, PuttingThePetAwayFromItsOwnMenuDeletesItAfterTheClick)
{
    PetController* p = &make();
    // The fixture's pointer lets go, so TearDown's reset does not delete what dismiss leaves to
    // deferred deletion. The QPointers show which objects are gone.
    pet.release();
    QPointer<PetController> alive(p);
    QPointer<PetView> view(p->view);
    QPointer<PetWindow> window(p->window);
    bool stillThereInside = false;
    // The handler copies a menu's put-away: it dismisses the pet, runs a nested loop that quits on
    // its first pass, and flushes deferred deletes. The controller, view and window must survive
    // this, because the press that emitted the signal has not returned.
    QObject::connect(p, &PetController::contextMenuRequested, [&](PetController* who, QPoint) {
        // What a menu's "Put ... Away" does, inside the menu's own event loop.
        who->dismiss();
        QEventLoop menuLoop;
        QTimer::singleShot(0, &menuLoop, &QEventLoop::quit);
        menuLoop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stillThereInside = alive && view && window;
    });
    const QPointF at(130, 200);
    QMouseEvent press(QEvent::MouseButtonPress, at, p->view->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(p->view, &press);
    // After the press returns, the window is hidden but the controller still lives. The next
    // deferred-delete flush removes all three.
    EXPECT_TRUE(stillThereInside);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(view);
    EXPECT_FALSE(window);
}
