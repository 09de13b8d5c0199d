/*
 * Checks PetController's behaviour one tick at a time through PetFixture. Each case makes a
 * controller with make or makeIdle, sets its fields (state, position, velocities, timers)
 * directly, and sets settings with set, draws with queue, the hour with calendar and displays with
 * screens. It then calls tick, greet, say or applySize and checks the new state, position, speeds,
 * sounds played, bubble and panel. The geometry in the cases assumes the fixture's default screen,
 * whose visible frame spans x 0 to 1280 and has its top at y 770, with y growing upward from the
 * floor at 0.
 */
#include "PetFixture.h"

#include <QJsonValue>

#include <cmath>
#include <optional>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

// The 20 x 19 kitten at 100 % on a 1x screen: 4 points per sprite pixel.
constexpr double kH = 19 * 4.0; // sprite height
// Half of the 20-pixel width at 4 points per pixel. The cases use it as the nearest a walking or
// falling pet's centre x gets to either side of the frame.
constexpr double kHalf = 40;    // half its width
// Passed as the pointer wherever petting and click-through must not react.
const QPointF kFar(5, 700);     // cursor nowhere near the pet

} // namespace

using PickNext = PetFixture;
// The walk target is 50 + draw × 1180 (draw 0 gives 50, draw 1 gives 1230). Roaming idle lasts 2 +
// 3 × draw, sit lasts 4 + 6 × draw, and a jump lasts a fixed 0.55 s with no second draw. Without
// roaming there is no walk or jump: idle and sit each last 3 + 5 × draw, and the split falls
// between r 0.5999 and 0.6.
TEST_F(PickNext, ChoosesTheNextActivity)
{
    struct Case {
        bool roam;
        // Consumed in order. The refused-walk case needs a third draw for the idle that replaces
        // the walk: 2 + 3 × 0 = 2.
        std::initializer_list<double> draws; // r, then the walk target and/or the duration
        PetState state;
        double duration;
        double walkTarget;
    } cases[] = {
        {true, {0.2, 1.0}, PetState::walk, 0, 1230},
        {true, {0.2, 0.0}, PetState::walk, 0, 50},
        // A target within 80 points of the pet is refused: idle instead.
        {true, {0.2, (690.0 - 50) / 1180, 0.0}, PetState::idle, 2, 0},
        {true, {0.5, 1.0}, PetState::idle, 5, 0},
        {true, {0.75, 0.0}, PetState::sit, 4, 0},
        {true, {0.9499, 1.0}, PetState::sit, 10, 0},
        {true, {0.95}, PetState::jump, 0.55, 0},
        {false, {0.2, 0.0}, PetState::idle, 3, 0},
        {false, {0.5999, 1.0}, PetState::idle, 8, 0},
        {false, {0.6, 0.5}, PetState::sit, 5.5, 0},
        {false, {0.99, 1.0}, PetState::sit, 8, 0},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle(640);
        // A zero duration means the first tick is already past it, so the controller must pick a
        // new activity.
        p.stateDuration = 0;
        set("roam", c.roam);
        // Empties the fake draw source so that only this case's values are drawn.
        draws.clear();
        queue(c.draws);
        p.tick(0.01, 0, kFar, false);
        SCOPED_TRACE(::testing::Message() << "roam " << c.roam << " r " << *c.draws.begin());
        EXPECT_EQ(p.state, c.state);
        EXPECT_NEAR(p.stateDuration, c.duration, 1e-9);
        // Every new activity starts its clock from zero, even with 0.01 s already ticked.
        EXPECT_EQ(p.stateTime, 0);
        // Only a walk has a target to compare.
        if (c.state == PetState::walk) {
            EXPECT_NEAR(p.walkTarget, c.walkTarget, 1e-9);
        }
    }
}

using Walk = PetFixture;
// At 640 with target 645 the step ends at 644 and the walk still ends. At 42 with target 0 the
// step to 38 is pulled back to 40, and at 1238 the step is held at 1240. Facing follows the
// direction of travel.
TEST_F(Walk, EndsAtTheTargetOrASideOfTheVisibleFrame)
{
    // 40 points per second at u = 4; one tick of 0.1 s moves 4 points.
    struct Case {
        double x, target;
        PetState state;
        double xAfter, facing;
    } cases[] = {
        {640, 700, PetState::walk, 644, 1},
        {640, 645, PetState::idle, 644, 1},
        {640, 500, PetState::walk, 636, -1},
        {42, 0, PetState::idle, kHalf, -1},
        {1238, 2000, PetState::idle, 1280 - kHalf, 1},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle(c.x);
        p.state = PetState::walk;
        p.walkTarget = c.target;
        p.tick(0.1, 0, kFar, false);
        SCOPED_TRACE(c.target);
        EXPECT_EQ(p.state, c.state);
        EXPECT_NEAR(p.x, c.xAfter, 1e-9);
        EXPECT_EQ(p.facing, c.facing);
        // An arrival idles for 1.5 + 2.5 × draw. With a draw of 0.5 that is 2.75 s.
        if (c.state == PetState::idle) {
            EXPECT_NEAR(p.stateDuration, 1.5 + 0.5 * 2.5, 1e-9);
        }
    }
}

using Falls = PetFixture;
// The drop is fallTopY less the floor at 0, in sprite heights of 76 points. Up to 2.2 heights
// (167.2 points) the pet lands with Bottle. Anything higher cries with Bottle then Funk and a
// bubble.
TEST_F(Falls, LandOrCryByTheHeightOfTheDrop)
{
    struct Case {
        double dropInHeights;
        PetState state;
        double duration;
        QStringList sounds;
        std::optional<QString> bubble;
    } cases[] = {
        {0.5, PetState::land, 0.3, {"Bottle"}, std::nullopt},
        {2.2, PetState::land, 0.3, {"Bottle"}, std::nullopt},
        {2.2000001, PetState::cry, 2.8, {"Bottle", "Funk"}, QStringLiteral("Ow! That hurt 😭")},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        player.names.clear();
        p.state = PetState::fall;
        // Just above the floor, so this single tick reaches it.
        p.y = 0.001;
        // A sideways speed checks that touching the floor stops horizontal motion too.
        p.vx = 300;
        p.fallTopY = kH * c.dropInHeights;
        p.tick(0.01, 0, kFar, false);
        SCOPED_TRACE(c.dropInHeights);
        EXPECT_EQ(p.state, c.state);
        EXPECT_EQ(p.stateDuration, c.duration);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.vx, 0);
        EXPECT_EQ(p.vy, 0);
        EXPECT_EQ(player.names, c.sounds);
        EXPECT_EQ(p.bubbleText, c.bubble);
    }
}

// Gravity is 2400 pt/s² and it changes vy before y moves, so y is 300 − 24 × 0.01 = 299.76. At the
// left wall x 41 − 6 = 35 is held at 40 and vx flips to half, +300. At the ceiling the pet starts
// at 693, vy 976 carries it past the top limit of 694, and vy becomes −976 × 0.3.
TEST_F(Falls, BounceOffTheWallsAndTheCeiling)
{
    // One tick of 0.01 s: gravity first takes 24 pt/s off vy.
    struct Case {
        const char* name;
        double x, y, vx, vy;
        double x2, y2, vx2, vy2;
    } cases[] = {
        {"free", 640, 300, 100, 0, 641, 299.76, 100, -24},
        {"left wall", 41, 300, -600, 0, kHalf, 299.76, 300, -24},
        {"right wall", 1239, 300, 600, 0, 1280 - kHalf, 299.76, -300, -24},
        {"ceiling", 640, 770 - kH - 1, 0, 1000, 640, 770 - kH, 0, -976 * 0.3},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        p.state = PetState::fall;
        p.x = c.x;
        p.y = c.y;
        p.vx = c.vx;
        p.vy = c.vy;
        p.tick(0.01, 0, kFar, false);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.state, PetState::fall);
        EXPECT_NEAR(p.x, c.x2, 1e-9);
        EXPECT_NEAR(p.y, c.y2, 1e-9);
        EXPECT_NEAR(p.vx, c.vx2, 1e-9);
        EXPECT_NEAR(p.vy, c.vy2, 1e-9);
    }
}

// An idle pet at 0.6 starts falling and records its start height as fallTopY. One at 0.4 is
// snapped onto the floor instead. A dangling pet is left in the air.
TEST_F(Falls, StartWhenStandingAboveTheFloor)
{
    struct Case {
        PetState state;
        double y;
        PetState after;
        double yAfter;
    } cases[] = {
        {PetState::wave, 100, PetState::fall, 100}, // greeted while carried
        {PetState::idle, 0.6, PetState::fall, 0.6},
        {PetState::idle, 0.4, PetState::idle, 0}, // sticks to the floor
        {PetState::dangle, 300, PetState::dangle, 300},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        p.state = c.state;
        // A long duration keeps the tick from ending the activity for its own reasons.
        p.stateDuration = 100;
        p.y = c.y;
        p.tick(0.01, 0, kFar, false);
        SCOPED_TRACE(c.y);
        EXPECT_EQ(p.state, c.after);
        EXPECT_EQ(p.y, c.yAfter);
        if (c.after == PetState::fall) {
            EXPECT_EQ(p.fallTopY, c.y);
        }
    }
}

using Nap = PetFixture;
// napAfter is in minutes, and the pet sleeps once userIdle is strictly over napAfter × 60. Exactly
// 300 s is not enough. A value of 0 turns napping off, and waving is never interrupted.
TEST_F(Nap, FallsAsleepWhenTheUserIsAway)
{
    struct Case {
        double napAfter;
        PetState state;
        double userIdle;
        bool sleeps;
    } cases[] = {
        {5, PetState::idle, 300.5, true},   {5, PetState::idle, 300, false}, {5, PetState::walk, 301, true},
        {5, PetState::sit, 301, true},      {5, PetState::wave, 301, false}, {0, PetState::idle, 1e6, false},
        {1, PetState::idle, 60.5, true},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        set("napAfter", c.napAfter);
        p.state = c.state;
        // A far target keeps the walking case walking during this tick.
        p.walkTarget = 1000;
        // Puts up a bubble so the test can see whether a nap clears it.
        p.say(QStringLiteral("Hello"));
        p.tick(0.01, c.userIdle, kFar, false);
        SCOPED_TRACE(::testing::Message() << c.napAfter << " " << static_cast<int>(c.state) << " " << c.userIdle);
        EXPECT_EQ(p.state == PetState::sleep, c.sleeps);
        EXPECT_EQ(p.bubbleText.has_value(), !c.sleeps); // a nap hides the bubble
    }
}

// After the tick the pet has slept 1.01 s or 0.99 s. It wakes only when that is over 1 s and
// userIdle is under 1.5 s. Waking means a jump with Glass and a bubble.
TEST_F(Nap, WakesWhenTheUserIsBack)
{
    struct Case {
        double slept; // before the tick of 0.01 s
        double userIdle;
        bool wakes;
    } cases[] = {
        {1.0, 1.4, true},
        {0.98, 0, false}, // must have slept more than 1 s
        {1.0, 1.5, false},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        player.names.clear();
        p.state = PetState::sleep;
        p.stateTime = c.slept;
        p.tick(0.01, c.userIdle, kFar, false);
        SCOPED_TRACE(c.slept);
        EXPECT_EQ(p.state, c.wakes ? PetState::jump : PetState::sleep);
        EXPECT_EQ(player.names, c.wakes ? QStringList{"Glass"} : QStringList{});
        EXPECT_EQ(p.bubbleText, c.wakes ? std::optional<QString>("You're back!") : std::nullopt);
    }
}

TEST_F(Nap, GreetingWakesASleeperAndWavesOtherwise)
{
    PetController& p = makeIdle();
    p.state = PetState::sleep;
    // A sleeper is woken into a jump with Glass. The second greet finds it awake and waves with
    // Pop.
    p.greet();
    EXPECT_EQ(p.state, PetState::jump);
    EXPECT_EQ(p.stateDuration, 0.55);
    p.greet();
    EXPECT_EQ(p.state, PetState::wave);
    EXPECT_EQ(p.stateDuration, 1.5);
    EXPECT_EQ(player.names, (QStringList{"Glass", "Pop"}));
    EXPECT_EQ(p.bubbleText, QStringLiteral("Hey 👋"));
}

using Chatter = PetFixture;
// The tick moves time from 34.99 to 35.01, past the due time. In every state the next remark is
// set 105 s after this tick, so a skipped remark is not retried early.
TEST_F(Chatter, IsSkippedNotPostponedWhileAsleepOrBusy)
{
    for (PetState s : {PetState::idle, PetState::sit, PetState::walk, PetState::sleep, PetState::happy}) {
        PetController& p = makeIdle();
        p.state = s;
        // A far target keeps the walking case walking during this tick.
        p.walkTarget = 1000;
        p.time = 34.99; // the first remark is due at 35 (middle of 25...45)
        p.tick(0.02, 0, kFar, false);
        const bool chatty = s == PetState::idle || s == PetState::sit || s == PetState::walk;
        SCOPED_TRACE(static_cast<int>(s));
        EXPECT_EQ(p.bubbleText.has_value(), chatty);
        EXPECT_NEAR(p.nextChatter, 35.01 + 105, 1e-9);
    }
}

// Candidates are the trimmed non-blank custom lines, then any phrase for the hour, with "Hi!" used
// when there are none. The pick chooses among them: 0 takes the first and 1.0 the last. The cases
// show the morning phrase at 3 and 10 but not 11, and the late phrase at 3 and 22 but not 21.
TEST_F(Chatter, PicksAPhraseForTheHour)
{
    const QString morning = QStringLiteral("Good morning! ☀️");
    const QString late = QStringLiteral("It's late… sleep soon? 🌙");
    struct Case {
        int hour;
        QString phrases;
        double pick; // fraction for the choice among the candidates
        QString said;
    } cases[] = {
        {12, "", 0, "Hi!"},
        {21, "  \n\t", 0, "Hi!"},
        {12, "one\n  \n  two  \n", 1.0, "two"},
        {12, "one\n  \n  two  \n", 0.0, "one"},
        {10, "", 0, morning},
        {11, "", 0, "Hi!"},
        {22, "", 0, late},
        {3, "", 0, morning},
        {3, "", 1.0, late},
        {9, "tea", 1.0, morning},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        calendar.hour = c.hour;
        set("phrasesText", c.phrases);
        p.time = 34.99;
        // The pick is the second queued draw.
        queue({0.5, c.pick});
        p.tick(0.02, 0, kFar, false);
        SCOPED_TRACE(::testing::Message() << c.hour << " " << c.phrases.toStdString());
        EXPECT_EQ(p.bubbleText, c.said);
    }
}

using Bubble = PetFixture;
// A bubble lasts 2.6 s plus 0.06 s per character as seen on screen: 10 digits give 3.2 s, and a
// flag plus "ok" counts as 3. Text that is empty or only blanks shows no bubble.
TEST_F(Bubble, LastsByTheNumberOfCharactersAsSeen)
{
    struct Case {
        QString text;
        std::optional<double> duration;
    } cases[] = {
        {"0123456789", 3.2},
        {"Hey 👋", 2.6 + 0.06 * 5},
        {"👍🏽", 2.66},                       // emoji with a skin tone: one character
        {QString::fromUtf8("e\u0301"), 2.66}, // e with a combining accent
        {"🇫🇷ok", 2.6 + 0.06 * 3},
        {"\n", 2.66}, // line breaks are not blanks
        {"  \t ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        p.time = 10;
        p.say(c.text);
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_EQ(p.bubbleText.has_value(), c.duration.has_value());
        if (c.duration) {
            EXPECT_EQ(*p.bubbleText, c.text);
            EXPECT_EQ(p.bubbleStart, 10);
            EXPECT_NEAR(p.bubbleUntil - 10, *c.duration, 1e-9);
        }
    }
}

TEST_F(Bubble, StaysQuietWhenBubblesAreOff)
{
    set("bubbles", false);
    PetController& p = makeIdle();
    p.greet();
    EXPECT_FALSE(p.bubbleText);
    EXPECT_EQ(player.names, QStringList{"Pop"});
}

using Size = PetFixture;
// The scale and the setting are set before make so the controller reads them when it is built. The
// panel keeps its width of 260 while its height changes with the size.
TEST_F(Size, FollowsTheScreenScaleAndTheSizeSetting)
{
    struct Case {
        double scale, percent;
        double px, u;
        QSize panel;
    } cases[] = {
        {1, 100, 4, 4, {260, 233}},
        {2, 100, 4.5, 4, {260, 244}},
        {2, 200, 9, 8.5, {260, 383}},
        {1, 50, 2, 2, {260, 172}},
    };
    for (const Case& c : cases) {
        screens.current.screens[0].scale = c.scale;
        set("sizePercent", c.percent);
        PetController& p = make();
        SCOPED_TRACE(::testing::Message() << c.scale << "x " << c.percent << "%");
        EXPECT_EQ(p.px, c.px);
        EXPECT_EQ(p.u, c.u);
        EXPECT_EQ(p.window->frame().size(), c.panel);
    }
}

TEST_F(Size, KeepsThePetOnItsScreen)
{
    PetController& p = makeIdle();
    p.x = 1279;
    p.y = 5000;
    // Re-applying the size pulls a pet that is outside its screen back within it: x to 1240 and y
    // to 694.
    p.applySize();
    EXPECT_EQ(p.x, 1280 - kHalf);
    EXPECT_EQ(p.y, 770 - kH);
    // The panel is centred on the pet with its bottom edge at the pet's feet.
    EXPECT_EQ(p.window->frame(), QRectF(1240 - 130, 770 - kH, 260, 233));
}

using ScreenChoice = PetFixture;
// The frames behave as half-open: a point on a screen's far edge is not on it. Off every screen
// the nearest wins: (1500,101) is 131 from the second screen and 220 from the first. At (150,50)
// both are 50 away, so the earlier one is taken.
TEST_F(ScreenChoice, PicksTheScreenUnderThePetOrTheNearest)
{
    struct Case {
        QVector<QRectF> frames;
        QPointF pet; // the pet's feet; the point tested is one point above
        int screen;
    } cases[] = {
        {{{0, 0, 1280, 800}, {1280, 232, 1024, 768}}, {640, 0}, 0},
        {{{0, 0, 1280, 800}, {1280, 232, 1024, 768}}, {1280, 300}, 1}, // max edges lie outside
        {{{0, 0, 1280, 800}, {1280, 232, 1024, 768}}, {1279.5, 100}, 0},
        {{{0, 0, 1280, 800}, {1280, 232, 1024, 768}}, {1500, 100}, 1},  // below the second screen
        {{{0, 0, 1280, 800}, {1280, 232, 1024, 768}}, {1300, -50}, 0}, // below the corner
        {{{0, 0, 100, 100}, {200, 0, 100, 100}}, {150, 49}, 0},        // a tie goes to the earlier
        {{{0, 0, 100, 100}, {200, 0, 100, 100}}, {150.5, 49}, 1},
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        QVector<ScreenInfo> list;
        for (const QRectF& f : c.frames)
            list.push_back({f, f, 1.0});
        screens = FixedScreens(list);
        p.x = c.pet.x();
        p.y = c.pet.y();
        SCOPED_TRACE(::testing::Message() << c.pet.x() << "," << c.pet.y());
        ASSERT_TRUE(p.screen());
        EXPECT_EQ(p.screen()->frame, c.frames[c.screen]);
    }
}

TEST_F(ScreenChoice, NoScreenAtAllSkipsTheTick)
{
    PetController& p = makeIdle();
    p.state = PetState::fall;
    p.y = 300;
    screens.current = {};
    EXPECT_FALSE(p.screen());
    // With no screen the tick returns before time, position or state change.
    p.tick(0.1, 0, kFar, false);
    EXPECT_EQ(p.time, 0);
    EXPECT_EQ(p.y, 300);
    EXPECT_EQ(p.state, PetState::fall);
}

using Petting = PetFixture;
TEST_F(Petting, RubbingMakesThePetHappy)
{
    struct Case {
        PetState state;
        bool buttonsDown;
        PetState after;
        double duration;
    } cases[] = {
        {PetState::idle, false, PetState::happy, 2.4},
        {PetState::sleep, false, PetState::happy, 2.4},
        {PetState::land, false, PetState::happy, 2.4},
        {PetState::wave, false, PetState::wave, 100},
        {PetState::cry, false, PetState::cry, 100},
        {PetState::idle, true, PetState::idle, 100}, // a held button is no rubbing
    };
    for (const Case& c : cases) {
        PetController& p = makeIdle();
        player.names.clear();
        p.state = c.state;
        p.stateDuration = 100;
        // Seeded on the pet so the first tick already counts a 30-point rub. The ten ticks net 10
        // × 28.6 = 286 points, which turns a pet into happy for 2.4 s with Purr. A wave, a cry or
        // a held button prevents it.
        p.lastMouse = QPointF(630, 40);
        // 30 points of travel per tick over the pet, less 1.4 of decay.
        for (int i = 1; i <= 10; ++i)
            p.tick(0.01, 0, QPointF(i % 2 ? 660 : 630, 40), c.buttonsDown);
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(p.state, c.after);
        EXPECT_NEAR(p.stateDuration, c.duration, 1e-9);
        EXPECT_EQ(player.names.contains("Purr"), c.after == PetState::happy);
    }
}

// The pointer jumps (a warp, a second screen, a tablet pen coming down):
// hundreds of points in one tick are not one rub.
TEST_F(Petting, APointerJumpingOntoThePetIsNoRubbing)
{
    PetController& p = makeIdle();
    p.stateDuration = 100;
    p.lastMouse = QPointF(230, 40);
    // A jump of 410 points in one tick is not counted as rubbing.
    p.tick(0.01, 0, QPointF(640, 40), false);
    EXPECT_EQ(p.state, PetState::idle);
    p.tick(0.01, 0, QPointF(200, 40), false); // away again: off the pet, nothing counts
    // Starting from a point off the pet, this move counts nothing either.
    p.tick(0.01, 0, QPointF(650, 40), false);
    EXPECT_EQ(p.state, PetState::idle);
    EXPECT_LE(p.pettingDistance, 120);
}

TEST_F(Petting, ContinuedRubbingKeepsAHappyPetHappy)
{
    PetController& p = makeIdle();
    p.state = PetState::happy;
    p.stateTime = 2;
    p.stateDuration = 2.4;
    // Already enough distance, so this tick sees a rub.
    p.pettingDistance = 300;
    p.tick(0.01, 0, QPointF(640, 40), false);
    EXPECT_EQ(p.state, PetState::happy);
    // A pet already happy is not restarted. Its time is extended to stateTime + 1.5 s and the
    // distance is spent.
    EXPECT_NEAR(p.stateDuration, 2.01 + 1.5, 1e-9);
    EXPECT_EQ(p.pettingDistance, 0);
}

using ClickThrough = PetFixture;
// inputShapeChanges counts switches between taking and ignoring the mouse. A move within the pet
// (640 to 641) or a press held off it changes nothing.
TEST_F(ClickThrough, ThePanelTakesTheMouseOnlyOverThePetOrDuringAPress)
{
    PetController& p = makeIdle();
    struct Step {
        QPointF mouse;
        bool mouseIsDown;
        bool ignores;
        int changes;
    } steps[] = {
        {kFar, false, true, 0},
        {{640, 40}, false, false, 1},
        {{641, 40}, false, false, 1},
        {kFar, false, true, 2},
        {{640, 40}, true, false, 3},
        {kFar, true, false, 3}, // the press holds on after leaving the pet
        {kFar, false, true, 4},
    };
    for (const Step& s : steps) {
        // Set on the controller as well as passed to tick, since both are read.
        p.mouseIsDown = s.mouseIsDown;
        p.tick(0.01, 0, s.mouse, s.mouseIsDown);
        EXPECT_EQ(p.window->ignoresMouseEvents(), s.ignores);
        EXPECT_EQ(p.window->inputShapeChanges(), s.changes);
    }
}
